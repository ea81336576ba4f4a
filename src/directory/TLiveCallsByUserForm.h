#pragma once

#include "DirectoryContext.h"

#include <QWidget>

class DBNavigator;
class DataSource;
class Dataset;
class QLabel;
class QPushButton;
class QToolButton;
class TDBGridPlus;
class UnboundLookupCombo;

// "Live Calls By Owner": the calls still open for one member of staff, chosen in the owner list
// and shown with "&Show Calls for:". A double click (or Enter) on a call makes its organisation
// and the call current in the shared datasets the calls browser shows, then closes the window;
// nothing in the window changes a row. Each use of the command opens a window of its own.
class TLiveCallsByUserForm : public QWidget
{
    Q_OBJECT
public:
    explicit TLiveCallsByUserForm(const DirectoryContext &ctx, QWidget *parent = nullptr);
    // The size the window opens at inside the main window.
    QSize sizeHint() const override { return {960, 380}; }
    ~TLiveCallsByUserForm() override;

    Dataset *LiveCallsByUserADOStoredProc;   // the saved query QryLiveCallsByUser
    DataSource *LiveCallsByUserDataSource;

    DBNavigator *DBNavigator1;               // First, Prior, Next, Last, Refresh
    QLabel *TitleLabel;                      // "Pending Calls For " and the owner's name
    QToolButton *CloseToolButton;
    TDBGridPlus *DBGrid1;
    QPushButton *ShowCallsButton;            // "&Show Calls for:"
    UnboundLookupCombo *OwnerCombo;          // the staff (OwnerADOQuery), bound to no record

    // Runs the saved query for the owner chosen (none: an empty key, so no calls). A failure
    // shows the engine's message and leaves the window without a result.
    void ShowCallsButtonClick();

    // Makes the current call's organisation and the call itself current in the shared
    // datasets, unless an organisation, call or action is being edited, then closes the window
    // in every case.
    void locateCall();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void refreshTitle();
    void showDatesAsDates();
    bool handleKey(QObject *watched, QKeyEvent *key);

    const DirectoryContext m_ctx;
    bool m_closed = false;
};
