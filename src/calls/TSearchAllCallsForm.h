#pragma once

#include "CallsContext.h"

#include <QWidget>

class CallSearchResultsModel;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QTableView;
class QTimer;

// "Search All Calls": words typed into the box find calls of every organisation, open or
// closed, by their references, organisation, people and notes, newest first. The list fills
// as the user pauses in typing and grows as it is scrolled; Enter or a double click on a call
// makes it current in the Calls and Actions browser. The status line under the list says how
// many calls are shown, or why none could be. One window at a time.
class TSearchAllCallsForm : public QWidget
{
    Q_OBJECT
public:
    explicit TSearchAllCallsForm(const CallsContext &ctx, QWidget *parent = nullptr);

    QSize sizeHint() const override { return {900, 420}; }

    // How long typing must pause before the search runs.
    static constexpr int kTypingPauseMs = 250;

    QLabel *SearchLabel;
    QLineEdit *SearchEdit;
    QTableView *ResultsView;
    QLabel *StatusLabel;
    CallSearchResultsModel *ResultsModel;
    QTimer *SearchTimer;        // the typing pause

    // Searches for what the box holds, at once.
    void searchNow();
    // Makes the list's current call current in the browser; says in the status line when it
    // cannot.
    void showCurrentCall();
    // The box gets the focus with its text selected, ready for new words.
    void focusSearchBox();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void typed();
    bool handleKey(QObject *watched, const QKeyEvent *key);

    const CallsContext m_ctx;
};
