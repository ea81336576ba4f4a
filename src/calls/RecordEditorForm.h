#pragma once

#include "CallsContext.h"
#include "FormParts.h"
#include "RecordForm.h"

#include <QPointer>
#include <QStringList>
#include <functional>

class DBMemo;
class DBText;
class QBoxLayout;
class QGridLayout;

// What the call and action editors have in common. Each edits the current row of one shared
// dataset, either in add mode (a new row has been started; every field is open) or in view mode
// (read-only; the user moves between rows and may close the current one).
//
// Beside the record window's frame: the record's number lime on black in the tool bar, the
// switch between the two modes (the navigator offers only Cancel while adding; the record keys
// and the find window wait until the new row is saved or dropped), the owner row, and what
// closing must give back besides: the browser is enabled again unless the other editor is open,
// and the commands held disabled on the window's behalf are released.
class RecordEditorForm : public RecordForm
{
    Q_OBJECT
public:
    ~RecordEditorForm() override;

    DBText *IdentifierDBText;           // the record's number, lime on black

    void refreshPosition() override;
    bool isAdding() const { return m_adding; }

    // Whether the browser's "Show Completed" box is ticked; unset, it is not.
    std::function<bool()> browserShowsCompleted;

protected:
    // Where the window stands among the main window's windows and commands.
    struct Place
    {
        const char *objectName;
        QString caption;
        DataSource *source;                 // the shared dataset edited
        QString identifierField;            // shown lime on black in the tool bar
        QString userFieldCategory;          // "Call User Fields"
        const char *labelQueryName;         // "ValuesListCallUserADOQuery"
        QPointer<QWidget> TKELDMainMDIForm::*self;
        QPointer<QWidget> TKELDMainMDIForm::*otherEditor;
        QStringList heldCommands;           // held disabled while the window is open
    };
    RecordEditorForm(const CallsContext &ctx, const Place &place, QWidget *parent);

    // Call at the end of the derived constructor: keys, labels, position, first focus.
    void finishConstruction();

    bool browserCompleted() const { return browserShowsCompleted && browserShowsCompleted(); }

    // "&Cancel", the window's close-record button (shown in view mode only) and "&Done".
    QBoxLayout *makeButtonRow(QPushButton *closeRecordButton);
    // "Owner:", a chooser of the staff for the record's OwnerID, in the first columns of the
    // grid's row; its "..." button shows the owner in the People window.
    FormParts::ChooserRow addOwnerRow(QGridLayout *grid, int row, QWidget *parent);

    // The controls only add mode opens, the notes memo and the page shown in add mode.
    void setModeControls(const QList<QWidget *> &controls, DBMemo *notes, QWidget *detailsPage,
                         QPushButton *closeRecordButton);
    void switchMode(bool adding);

    // Records the key of the moment a new row is prepared: now in whole seconds, also kept as
    // the data module's LastInputTime so the row is found again after its post.
    QDateTime stampInputTime();

    const CallsContext m_ctx;

    // Moving to another row would save or drop a row being entered.
    bool mayLeaveRecord() const override { return !record().isEditing(); }
    void windowReleased() override;

private:
    void showEditsFromTheirStart();

    QPointer<QWidget> TKELDMainMDIForm::*m_otherEditor;
    QStringList m_heldCommands;
    DBMemo *m_notes = nullptr;
    QWidget *m_detailsPage = nullptr;
    QPushButton *m_closeRecordButton = nullptr;
    QList<QWidget *> m_modeControls;
    bool m_adding = false;
};
