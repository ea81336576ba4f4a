#pragma once

#include "DBNavigator.h"
#include "DirectoryContext.h"
#include "RecordForm.h"

#include <QPointer>
#include <QString>
#include <initializer_list>

class DBMemo;
class DBText;
class QGridLayout;
class QLabel;

// What the Organisations and People windows have in common. Each maintains the rows of a
// dataset of its own. Beside the record window's frame:
// - a navigator with all ten buttons (on an archive, none that change data), a display of the
//   row's name, and the window's title at the right end of the tool bar;
// - "Reference:" under the tool bar;
// - the tab strip at the bottom edge, with the "Notes and User Fields" page;
// - "Cancel" (drops the pending change and closes) and "&Done" (saves it and closes; a failed
//   save keeps the window open with the change pending);
// - a delete the database refuses shows the row again unchanged and lets the engine's message
//   through.
//
// A derived window adds its details page (shown whenever the navigator starts an insert or an
// edit), the defaults of a new row and the re-reads that follow a save.
class DirectoryRecordForm : public RecordForm
{
    Q_OBJECT
public:
    ~DirectoryRecordForm() override;

    DBText *NameDBText;                 // the row's name, display only
    QLabel *TitleLabel;
    DBEdit *ReferenceDBEdit;
    DBMemo *NotesDBMemo;

    void DoneButtonClick() override;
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

    Dataset *recordDataset() const { return m_record; }

    // The window's details page becomes the first tab: the one shown for an insert or an edit.
    void addDetailsPage(QWidget *page, const QString &caption);
    // A caption and a one-line edit of one field of the row, into the grid's row.
    DBEdit *addEditRow(QGridLayout *grid, int row, int column, QWidget *parent,
                       const QString &caption, const QString &field, const char *objectName);
    // "When Input:": the row's InputDate, display only and greyed.
    DBText *addInputDateRow(QGridLayout *grid, int row, int column, QWidget *parent);

    // Call at the end of the derived constructor: opens the window's datasets not yet open, in
    // the order given; then the archive rule and what every record window finishes with.
    void finishConstruction(std::initializer_list<Dataset *> openInOrder, QWidget *firstFocus);

    // A new row has started: its defaults.
    virtual void initNewRecord(Dataset &row) = 0;
    // A row was saved: the lists that other windows show are read again.
    virtual void recordSaved() = 0;

    // Starts a new row as the navigator's Insert does (the details page comes forward); false,
    // with nothing started, when the rows cannot be changed here.
    bool startNewRecord();

    const DirectoryContext m_ctx;

private:
    void applyReadOnlyRule();

    Dataset *m_record;
    QWidget *m_detailsPage = nullptr;
};
