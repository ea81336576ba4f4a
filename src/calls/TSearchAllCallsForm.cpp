/*
 * Builds the search window and drives it: each change of the box's text restarts a single-shot
 * timer, and when it fires, or Enter is pressed in the box, the results model searches the text
 * and its first row becomes current. The list shows the model, with its found column drawn by a
 * snippet delegate. An event filter on both the box and the list takes Escape, Enter and Down.
 * Enter or a double click in the list hands the current hit to a BrowserCallLocator, and its
 * outcome decides the status line. Every slot and key handler runs inside runGuarded.
 */
#include "TSearchAllCallsForm.h"

#include "BrowserCallLocator.h"
#include "CallSearchResultsModel.h"
#include "Dataset.h"
#include "RunGuarded.h"
#include "SearchSnippetDelegate.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Return or keypad Enter, with no modifier besides the keypad flag, so Shift+Enter or Ctrl+Enter
// are not taken.
bool isEnter(const QKeyEvent *key)
{
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// The same rule for one key: Escape or Down held with Ctrl, Shift or Alt is left to the widget.
bool isPlain(const QKeyEvent *key, Qt::Key which)
{
    return key->key() == which && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

TSearchAllCallsForm::TSearchAllCallsForm(const CallsContext &ctx, QWidget *parent)
    : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("SearchAllCallsForm"));
    setWindowTitle(tr("Search All Calls"));
    setAccessibleName(tr("Search All Calls"));

    SearchEdit = new QLineEdit(this);
    SearchEdit->setObjectName(QStringLiteral("SearchEdit"));
    SearchEdit->setPlaceholderText(tr("Words, \"a phrase\" or a prefix*"));
    SearchEdit->setAccessibleName(tr("Search for"));
    SearchEdit->setAccessibleDescription(
        tr("Calls with all the words, \"a phrase\" as typed or words beginning with a prefix*"));
    SearchEdit->setClearButtonEnabled(true);
    // The clear button is reached by searching the box's tool-button children, and each one found
    // is named for screen readers.
    for (QToolButton *clear : SearchEdit->findChildren<QToolButton *>())
        clear->setAccessibleName(tr("Clear the words"));
    SearchLabel = new QLabel(tr("&Search for:"), this);
    SearchLabel->setObjectName(QStringLiteral("SearchLabel"));
    SearchLabel->setBuddy(SearchEdit);

    // The model runs its searches on the engine of CallsByOrgIDADOQuery rather than on one of its
    // own.
    ResultsModel = new CallSearchResultsModel(*ctx.dm.CallsByOrgIDADOQuery->engine(), this);
    ResultsModel->setObjectName(QStringLiteral("ResultsModel"));

    ResultsView = new QTableView(this);
    ResultsView->setObjectName(QStringLiteral("ResultsView"));
    ResultsView->setAccessibleName(tr("Calls found"));
    ResultsView->setAccessibleDescription(
        tr("Enter or a double click shows the call in Calls and Actions"));
    ResultsView->setToolTip(tr("Enter or double click: show the call in Calls and Actions"));
    ResultsView->setModel(ResultsModel);
    ResultsView->setItemDelegateForColumn(CallSearchResultsModel::FoundColumn,
                                          new SearchSnippetDelegate(ResultsView));
    ResultsView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ResultsView->setSelectionMode(QAbstractItemView::SingleSelection);
    ResultsView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ResultsView->setTabKeyNavigation(false);
    ResultsView->setWordWrap(false);
    ResultsView->setAlternatingRowColors(true);
    ResultsView->verticalHeader()->hide();
    // Rows are the font's height plus 6 pixels: a 16-pixel font gives 22-pixel rows.
    ResultsView->verticalHeader()->setDefaultSectionSize(ResultsView->fontMetrics().height() + 6);
    QHeaderView *header = ResultsView->horizontalHeader();
    header->setStretchLastSection(true);
    header->setHighlightSections(false);
    // Starting widths for the first four columns only; any further column keeps the header's
    // default, and the last one stretches to the view's edge.
    const int widths[] = {90, 180, 80, 120};
    for (int column = 0; column < int(std::size(widths)); ++column)
        header->resizeSection(column, widths[column]);
    connect(ResultsView, &QAbstractItemView::doubleClicked, this,
            [this] { runGuarded([this] { showCurrentCall(); }); });

    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    StatusLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    StatusLabel->setWordWrap(true);
    // The model reports its own counts and errors here; showCurrentCall also writes to this label.
    connect(ResultsModel, &CallSearchResultsModel::statusChanged, StatusLabel, &QLabel::setText);

    SearchTimer = new QTimer(this);
    SearchTimer->setObjectName(QStringLiteral("SearchTimer"));
    SearchTimer->setSingleShot(true);
    // Each start() while typing restarts the wait, so a burst of keystrokes leads to a single
    // search, 250 ms after the last one.
    SearchTimer->setInterval(kTypingPauseMs);
    connect(SearchTimer, &QTimer::timeout, this, [this] { runGuarded([this] { searchNow(); }); });
    connect(SearchEdit, &QLineEdit::textChanged, this, [this] { runGuarded([this] { typed(); }); });

    auto *row = new QHBoxLayout;
    row->addWidget(SearchLabel);
    row->addWidget(SearchEdit, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(ResultsView, 1);
    layout->addWidget(StatusLabel);

    setTabOrder(SearchEdit, ResultsView);
    // Filtering both widgets lets handleKey see Enter, Escape and Down before the box or the list
    // acts on them.
    for (QWidget *w : {static_cast<QWidget *>(SearchEdit), static_cast<QWidget *>(ResultsView)})
        w->installEventFilter(this);
    // Focus given to the window goes on to the box.
    setFocusProxy(SearchEdit);
    SearchEdit->setFocus(Qt::OtherFocusReason);
}

void TSearchAllCallsForm::typed()
{
    // Blank or whitespace-only text empties the list at once and drops any pending search, instead
    // of searching for nothing.
    if (SearchEdit->text().trimmed().isEmpty()) {
        SearchTimer->stop();
        ResultsModel->clear();
        return;
    }
    SearchTimer->start();
}

void TSearchAllCallsForm::searchNow()
{
    // Stopping the timer keeps an Enter pressed during the pause from being followed by a second,
    // identical search when the timer fires.
    SearchTimer->stop();
    ResultsModel->search(SearchEdit->text());
    // The first hit becomes current, so Down and then Enter shows it; with no hits the current
    // index is left as the model's reset left it.
    if (ResultsModel->rowCount() > 0)
        ResultsView->setCurrentIndex(ResultsModel->index(0, 0));
    ResultsView->scrollToTop();
}

void TSearchAllCallsForm::showCurrentCall()
{
    const QModelIndex current = ResultsView->currentIndex();
    // With no current row nothing is shown and the status line keeps its text.
    if (!current.isValid())
        return;
    const CallSearchHit &hit = ResultsModel->hit(current.row());
    const BrowserCallLocator::Outcome outcome = BrowserCallLocator(m_ctx).show(hit);
    // What went wrong with the call before, if anything, is over when it is shown.
    StatusLabel->setText(outcome == BrowserCallLocator::Outcome::Shown
                             ? ResultsModel->statusText()
                             : BrowserCallLocator::describe(outcome, hit));
}

void TSearchAllCallsForm::focusSearchBox()
{
    SearchEdit->setFocus(Qt::OtherFocusReason);
    SearchEdit->selectAll();
}

bool TSearchAllCallsForm::handleKey(QObject *watched, const QKeyEvent *key)
{
    // Escape closes the window from either the box or the list.
    if (isPlain(key, Qt::Key_Escape)) {
        close();
        return true;
    }
    if (watched == SearchEdit) {
        if (isEnter(key)) {
            // Enter in the box searches at once instead of waiting for the typing pause.
            searchNow();
            return true;
        }
        // Down moves into the list only when it has rows, keeping a current row already chosen;
        // with no rows the key stays with the box.
        if (isPlain(key, Qt::Key_Down) && ResultsModel->rowCount() > 0) {
            if (!ResultsView->currentIndex().isValid())
                ResultsView->setCurrentIndex(ResultsModel->index(0, 0));
            ResultsView->setFocus(Qt::TabFocusReason);
            return true;
        }
        return false;
    }
    // Enter in the list shows the call; every other key goes on to the view.
    if (watched == ResultsView && isEnter(key)) {
        showCurrentCall();
        return true;
    }
    return false;
}

bool TSearchAllCallsForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        bool handled = false;
        // If handleKey throws, the assignment never happens and handled stays false, so the key
        // goes on to the widget.
        runGuarded([&] { handled = handleKey(watched, static_cast<QKeyEvent *>(event)); });
        if (handled)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}
