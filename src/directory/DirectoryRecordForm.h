#pragma once

#include "DBNavigator.h"
#include "DirectoryContext.h"
#include "RecordPositionIndicator.h"
#include "UserFieldLabels.h"
#include "UserFieldsPanel.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <initializer_list>

class DBMemo;
class DBText;
class QCloseEvent;
class QKeyEvent;
class QPushButton;
class QTabWidget;
class QToolButton;

// What the Organisations and People windows have in common. Each maintains the rows of a
// dataset of its own, one row at a time:
// - the tool bar: a navigator with all ten buttons, a display of the row's name, the find
//   button, the record position, the window's title at the right end and the close button;
// - "Reference:" under the tool bar;
// - the tab strip at the bottom edge, with the "Notes and User Fields" page;
// - "Cancel" (drops the pending change and closes) and "&Done" (saves it and closes; a failed
//   save keeps the window open with the change pending);
// - the keys Ctrl+F, Ctrl+< and Ctrl+> with or without Shift, and Esc for "Cancel";
// - the archive rule: no "&Done" and no navigator buttons that change data;
// - a delete the database refuses shows the row again unchanged and lets the engine's message
//   through;
// - closing drops a change not yet saved and clears the main window's reference at once.
//
// A derived window adds its details page (shown whenever the navigator starts an insert or an
// edit), the defaults of a new row and the re-reads that follow a save.
class DirectoryRecordForm : public QWidget, public UserFieldCaptions
{
    Q_OBJECT
public:
    ~DirectoryRecordForm() override;

    DBNavigator *DBNavigator1;
    DBText *NameDBText;                 // the row's name, display only
    QToolButton *FindButton;            // hint "Ctrl-F"
    RecordPositionIndicator *RecordPositionLabel;
    QLabel *TitleLabel;
    QToolButton *CloseToolButton;
    DBEdit *ReferenceDBEdit;
    QTabWidget *PageControl1;
    UserFieldsPanel *UserFieldsPage;    // "Notes and User Fields"
    std::array<QLabel *, 5> UserFieldLabels{};
    std::array<DBEdit *, 5> UserFieldEdits{};
    DBMemo *NotesDBMemo;
    QPushButton *CancelButton;
    QPushButton *DoneButton;

    // Sets the captions of User1 to User5 from the caption query.
    void LoadUserFieldLabels();
    void reloadUserFieldLabels() override;
    // "Adding", "3/120" or "None".
    void refreshPosition();

    void CancelButtonClick();
    void DoneButtonClick();
    // The find window over the window's data source.
    void FindButtonClick();
    // After a navigator button did its work: an insert or edit shows the details page.
    void DBNavigator1Click(DBNavigator::Button which);

protected:
    // Where the window stands and what it edits.
    struct Place
    {
        const char *objectName;             // "OrgForm"
        QString caption;                    // the window title
        QString title;                      // at the right end of the tool bar
        QString sql;                        // of the rows maintained
        const char *datasetName;            // "OrgADOQuery"
        const char *sourceName;             // "OrgDataSource": the find window knows it by this
        QString nameField;                  // shown in the tool bar
        QString nameCaption;                // what a screen reader calls it: "Last Name"
        QString referenceField;             // "OrgReference"
        QString userFieldCategory;          // "Organization User Fields"
        const char *labelQueryName;         // "ValuesListOrgUserADOQuery"
        QPointer<QWidget> TKELDMainMDIForm::*self;
    };
    DirectoryRecordForm(const DirectoryContext &ctx, const Place &place, QWidget *parent);

    Dataset &record() const { return *m_record; }
    Dataset *recordDataset() const { return m_record; }
    DataSource *recordSource() const { return m_source; }
    Dataset *labelQuery() const { return m_labelQuery; }

    // The window's details page becomes the first tab: the one shown for an insert or an edit.
    void addDetailsPage(QWidget *page, const QString &caption);
    // A caption and a one-line edit of one field of the row, into the grid's row.
    DBEdit *addEditRow(QGridLayout *grid, int row, int column, QWidget *parent,
                       const QString &caption, const QString &field, const char *objectName);
    // "When Input:": the row's InputDate, display only and greyed.
    DBText *addInputDateRow(QGridLayout *grid, int row, int column, QWidget *parent);

    // Call at the end of the derived constructor: opens the window's datasets not yet open, in
    // the order given; then the keys, the write errors of the controls, the position, the
    // captions, the archive rule and the first focus.
    void finishConstruction(std::initializer_list<Dataset *> openInOrder, QWidget *firstFocus);

    // A new row has started: its defaults.
    virtual void initNewRecord(Dataset &row) = 0;
    // A row was saved: the lists that other windows show are read again.
    virtual void recordSaved() = 0;

    // Starts a new row as the navigator's Insert does (the details page comes forward); false,
    // with nothing started, when the rows cannot be changed here.
    bool startNewRecord();

    const DirectoryContext m_ctx;

    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool handleKey(QObject *watched, QKeyEvent *key);

private:
    void applyReadOnlyRule();
    void windowClosed();

    Place m_place;
    Dataset *m_record;
    DataSource *m_source;
    Dataset *m_labelQuery;
    QWidget *m_detailsPage = nullptr;
    bool m_closed = false;
};
