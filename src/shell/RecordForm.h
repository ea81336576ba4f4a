#pragma once

#include "DBNavigator.h"
#include "RecordPositionIndicator.h"
#include "UserFieldLabels.h"
#include "UserFieldsPanel.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>

class DataSource;
class Dataset;
class Engine;
class QCloseEvent;
class QPushButton;
class QTabWidget;
class QToolButton;
class QVBoxLayout;
class TKELDMainMDIForm;

// A window over the rows of one dataset, one row at a time: the call and action editors and
// the Organisations and People windows. It holds
// - the tool bar's pieces: the navigator, the find button (hint "Ctrl-F"), the record position
//   and the close button; the derived window lays the bar out with a display of its own;
// - the page control with the page of the five user fields, "Cancel" and "&Done";
// - the record keys, wherever they are typed in the window: Ctrl+F finds, Ctrl+< and Ctrl+>
//   step back and on (with Shift: first and last), Esc cancels and closes;
// - the failures of every data control in the window, shown through the Prompter;
// - closing: a change not yet saved is dropped and the main window's reference cleared at once.
class RecordForm : public QWidget, public UserFieldCaptions
{
    Q_OBJECT
public:
    ~RecordForm() override;

    DBNavigator *DBNavigator1;
    QToolButton *FindButton;            // hint "Ctrl-F"
    RecordPositionIndicator *RecordPositionLabel;
    QToolButton *CloseToolButton;
    QTabWidget *PageControl1;
    UserFieldsPanel *UserFieldsPage;
    std::array<QLabel *, 5> UserFieldLabels{};
    std::array<DBEdit *, 5> UserFieldEdits{};
    QPushButton *CancelButton;
    QPushButton *DoneButton;            // hidden on an archive: nothing to save

    // Sets the captions of User1 to User5 from the label query.
    void LoadUserFieldLabels();
    void reloadUserFieldLabels() override;
    // The record-position indicator: "Adding", "2/9" or "None".
    virtual void refreshPosition();

    // "Cancel" or Esc: drops the pending change and closes.
    virtual void CancelButtonClick();
    // "&Done": saves the pending change and closes.
    virtual void DoneButtonClick() = 0;
    // The find button or Ctrl+F: the find window over the window's rows.
    void FindButtonClick();

protected:
    // What the window is and where it stands among the main window's windows.
    struct Frame
    {
        const char *objectName;             // "CallForm"
        QString caption;                    // the window title
        QPointer<QWidget> TKELDMainMDIForm::*self;
        QString userFieldCategory;          // "Call User Fields"
        const char *labelQueryName;         // "ValuesListCallUserADOQuery"
        QString userFieldsCaption;          // the tab of the user-fields page
        QString cancelCaption;              // "&Cancel" or "Cancel"
    };
    // recordSource gives the source of the window's rows; a window with rows of its own makes
    // them there, with the window (already a widget) as their parent.
    RecordForm(TKELDMainMDIForm &main, Engine *engine, const Frame &frame,
               const std::function<DataSource *(QWidget *window)> &recordSource,
               QWidget *parent);

    // Call at the end of the derived constructor, once every control is there: the keys, the
    // failures of the controls, the position, the captions and the first focus.
    void finishConstruction(QWidget *firstFocus);

    Dataset &record() const;
    DataSource *recordSource() const { return m_source; }
    Dataset *labelQuery() const { return m_labelQuery; }
    // The window's own layout, top to bottom; the derived window fills it.
    QVBoxLayout *mainLayout() const { return m_mainLayout; }

    // Whether the record keys and the find window may move to another row now. Yes unless a
    // window says otherwise.
    virtual bool mayLeaveRecord() const { return true; }
    // The window has closed and its reference is cleared: what else it must give back.
    virtual void windowReleased() {}

    void closeEvent(QCloseEvent *event) override;

private:
    void moveRecord(DBNavigator::Button button);
    void windowClosed();

    TKELDMainMDIForm &m_main;
    QPointer<QWidget> TKELDMainMDIForm::*m_self;
    DataSource *m_source;
    Dataset *m_labelQuery;
    QVBoxLayout *m_mainLayout;
    bool m_closed = false;
};
