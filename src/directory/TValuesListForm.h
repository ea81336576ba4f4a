#pragma once

#include "DirectoryContext.h"

#include <QWidget>
#include <functional>

class DBNavigator;
class DataSource;
class Dataset;
class QSplitter;
class TDBGridPlus;
class TIsDefaultCheckForm;

// "Values List": the value categories on the left (fixed: the window only shows them) and the
// values of the current category on the right, where the user adds, renames, reorders and
// deletes values and marks a category's default.
//
// A value the system needs (SysID set) is never changed here: its save is refused with a
// warning and the row goes back to its stored values. After every other save the values are
// read again, a category left with several defaults is reported and shown in the "Multiple
// Defaults" dialog, the lists and captions that depend on the category are read again and, once
// any default changed while the window is open, the loaded defaults are worked out again. A
// deletion is not a save and runs none of that.
//
// The window's tables carry the names of the data module's two category tables, but they are
// the window's own: the data module's are left to the loaded constants.
class TValuesListForm : public QWidget
{
    Q_OBJECT
public:
    explicit TValuesListForm(const DirectoryContext &ctx, QWidget *parent = nullptr);
    // The size the window opens at inside the main window.
    QSize sizeHint() const override { return {640, 400}; }
    ~TValuesListForm() override;

    Dataset *ValueCategoryADOTable;     // tblValueCategory, read-only, in the table's order
    DataSource *ValueCategoryDataSource;
    Dataset *ValueListADOTable;         // tblValuesList: the values of the current category
    DataSource *ValueListDataSource;
    Dataset *IsDefaultCheckADOQuery;    // the defaults of the current value's category
    DataSource *IsDefaultCheckDataSource;

    // Set once the IsDefault of any value changed; never cleared while the window is open.
    bool DefaultsChanged = false;

    DBNavigator *CategoryDBNavigator;   // First, Prior, Next, Last
    TDBGridPlus *CategoryDBGrid;
    QSplitter *Splitter1;
    DBNavigator *ValuesDBNavigator;     // all ten buttons; six in an archive
    TDBGridPlus *ValuesDBGrid;

    // Shows the "Multiple Defaults" dialog modally; tests put their own hand in its place.
    std::function<void(TIsDefaultCheckForm &)> showMultipleDefaults;

    // Makes the category of exactly that name current; false when there is none.
    bool locateCategory(const QString &category);

    // Reports a category with more than one default and lets the user untick the extra ones,
    // then re-reads the values in place so that what the dialog saved shows.
    void CheckMultipleDefaults();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void ValueListADOTableBeforePost(Dataset &values);
    void ValueListADOTableAfterPost();
    // The defaults query is about the category of the current value row.
    void takeCategoryOfCurrentValue();
    // Re-reads what shows the values of the category: a window's user-field captions or one of
    // the data module's lists.
    void refreshDependents(const QString &category);
    bool handleKey(QObject *watched, QKeyEvent *key);

    const DirectoryContext m_ctx;
    bool m_postRefused = false;     // the save under way was refused by BeforePost
    bool m_closed = false;
};
