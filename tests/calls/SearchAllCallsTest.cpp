/*
 * Runs the Search All Calls window inside the shown main window, with the calls commands wired to
 * a CallsContext, over the desk plus three calls whose notes the search finds. Typing restarts a
 * pause timer. When the timer fires, the results model asks its searcher for a page of hits, which
 * the tests read back as CallIDs and cell texts; they can also swap in counting or throwing
 * searchers. Results lead into the calls browser, whose datasets, boxes and focus are then
 * checked, and messages go to the status line rather than to prompts. SearchSnippet's conversion
 * of marked snippets is tested on its own.
 */
#include "BandedGrid.h"
#include "CallSearchResultsModel.h"
#include "CallsCommands.h"
#include "CallsFixture.h"
#include "DbError.h"
#include "SearchSnippet.h"
#include "TCallsActionsForm.h"
#include "TSearchAllCallsForm.h"
#include "TestText.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

// Beside the desk's calls 1 to 3 ("call notes"), calls whose words a search finds:
//   4  Acme, open, ref "B-4":  "The boiler in the basement leaks"
//   5  Bravo, closed, no ref:  "Boiler pressure too low; replaced the valve"
//   6  no organisation, open:  "Café boiler-room door jammed"
class SearchAllCalls : public CallsFixture
{
protected:
    void SetUp() override
    {
        // The base fixture's setup runs first, so the calls below are added to its desk.
        CallsFixture::SetUp();
        addCall(1, constants.StatusOpenID, "The boiler in the basement leaks", S("B-4"));
        addCall(2, constants.StatusClosedID, "Boiler pressure too low; replaced the valve");
        addCall(QVariant(), constants.StatusOpenID, "Café boiler-room door jammed");
        // The context is a member because every command handler reaches it through this when the
        // command runs.
        context = std::make_unique<CallsContext>(ctx());
        // Each of CallsCommands' commands is registered on main under its name, so main->execute
        // by name runs the same code a user would.
        for (const CallsCommands::Command &command : CallsCommands::commands())
            main->setCommandHandler(QLatin1String(command.name),
                                    [this, run = command.run] { run(*context); });
        // Shown and active, since the key and mouse events sent below go to focused widgets of an
        // active window.
        main->resize(1100, 700);
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    }

    void TearDown() override
    {
        // Child windows are released and their deferred deletes flushed before the base fixture's
        // own teardown runs.
        main->ReleaseChildWindows();
        settle();
        CallsFixture::TearDown();
    }

    void addCall(const QVariant &org, int status, const char *notes, const QString &ref = {})
    {
        // Every added call shares one input date and one due date. An empty ref is bound as NULL
        // rather than an empty string, and a null org leaves the call without an organisation.
        e->execute(S("INSERT INTO tblCall (OrgID, CallRef, StatusID, InputDate, DueDate, Notes) "
                     "VALUES (:o, :r, :s, #12-10-2026 08:00:00#, #12-12-2026 09:00:00#, :n)"),
                   {{S("o"), org}, {S("r"), ref.isEmpty() ? QVariant() : QVariant(ref)},
                    {S("s"), status}, {S("n"), S(notes)}});
    }

    TSearchAllCallsForm &openWindow()
    {
        // Runs the command by name, then reads the window from main's tracked pointer.
        main->execute(S("SearchAllCalls"));
        auto *w = qobject_cast<TSearchAllCallsForm *>(main->SearchAllCallsForm.data());
        EXPECT_NE(w, nullptr);
        return *w;
    }

    // Types the words over what the box holds, then waits for the typing pause to pass.
    static void search(TSearchAllCallsForm &w, const QString &words)
    {
        // Selecting all first makes the typing replace the previous words; for an empty search,
        // Delete removes them instead.
        w.SearchEdit->selectAll();
        if (words.isEmpty())
            QTest::keyClick(w.SearchEdit, Qt::Key_Delete);
        else
            QTest::keyClicks(w.SearchEdit, words);
        // Waits until the pause timer is no longer running; five seconds is only the limit of the
        // wait.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w.SearchTimer->isActive(); }, 5000));
    }

    static QList<int> shown(const TSearchAllCallsForm &w)
    {
        QList<int> ids;
        // The CallIDs in the order their rows are shown.
        for (int row = 0; row < w.ResultsModel->rowCount(); ++row)
            ids << w.ResultsModel->hit(row).callId;
        return ids;
    }

    static QString cell(const TSearchAllCallsForm &w, int row, int column)
    {
        return w.ResultsModel->index(row, column).data().toString();
    }

    static int rowOf(const TSearchAllCallsForm &w, int callId)
    {
        // indexOf gives -1 for a call that is not shown.
        return int(shown(w).indexOf(callId));
    }

    TCallsActionsForm *browser() const
    {
        // Null while the calls browser is not open.
        return qobject_cast<TCallsActionsForm *>(main->CallsActionsForm.data());
    }

    static void settle()
    {
        // Events first, then deferred deletes, then events again, so work started by a deletion is
        // handled too.
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    Dataset &orgs() const { return *dm->OrgADOQuery; }
    Dataset &calls() const { return *dm->CallsByOrgIDADOQuery; }

    std::unique_ptr<CallsContext> context;
};

TEST_F(SearchAllCalls, TypingSearchesOnceThePauseComesAndListsTheCallsNewestFirst)
{
    TSearchAllCallsForm &w = openWindow();
    int searches = 0;
    // The real searcher is captured by value and still does the searching; the wrapper only counts
    // how often it is called.
    w.ResultsModel->setSearcher([&, real = w.ResultsModel->searcher()](const SearchQuery &q,
                                                                       int limit, int before) {
        ++searches;
        return real(q, limit, before);
    });

    // Six keystrokes, each of them restarting the pause.
    QTest::keyClicks(w.SearchEdit, "boiler");
    EXPECT_EQ(searches, 0) << "searched before the typing paused";
    EXPECT_TRUE(w.SearchTimer->isActive());
    EXPECT_EQ(w.SearchTimer->interval(), 250);
    ASSERT_TRUE(QTest::qWaitFor([&] { return searches > 0 && !w.SearchTimer->isActive(); }, 5000));
    // One search for the whole word, not one per key.
    EXPECT_EQ(searches, 1);
    // All three calls share one input date, so that date alone does not decide this order.
    EXPECT_EQ(shown(w), (QList<int>{6, 5, 4}));
    EXPECT_EQ(w.StatusLabel->text(), "3 calls found");

    // What each column shows: the reference, else the number; the organisation (none for 6).
    struct Row
    {
        int call;
        const char *ref, *org, *status;
    };
    // The call column shows CallRef when there is one, so call 4 shows its reference while calls 5
    // and 6 show their numbers.
    for (const Row &r : {Row{6, "6", "", "Open"}, Row{5, "5", "Bravo", "Closed"},
                         Row{4, "B-4", "Acme", "Open"}}) {
        const int row = rowOf(w, r.call);
        EXPECT_EQ(cell(w, row, CallSearchResultsModel::CallColumn), r.ref) << r.call;
        EXPECT_EQ(cell(w, row, CallSearchResultsModel::OrganisationColumn), r.org) << r.call;
        EXPECT_EQ(cell(w, row, CallSearchResultsModel::StatusColumn), r.status) << r.call;
        // Every added call has the same input date, so every row shows the same text here.
        EXPECT_EQ(cell(w, row, CallSearchResultsModel::InputDateColumn), "10/12/2026 08:00")
            << r.call;
    }
    // The found word is marked for the bold drawing; the cell's text, which a screen reader
    // reads, has no marks. (How much text around it each engine gives is its own affair.)
    const QModelIndex found =
        w.ResultsModel->index(rowOf(w, 4), CallSearchResultsModel::FoundColumn);
    const QString marked = found.data(CallSearchResultsModel::MarkedSnippetRole).toString();
    // The two control characters around boiler are the marks that SearchSnippet turns into bold,
    // as its own test below shows.
    EXPECT_TRUE(marked.contains(S("The \x02" "boiler\x03 in the basement leaks")))
        << marked.toStdString();
    const QString plain = found.data().toString();
    EXPECT_TRUE(plain.startsWith("The boiler in the basement leaks")) << plain.toStdString();
    EXPECT_FALSE(plain.contains(QChar(CallSearch::kMarkStart)) ||
                 plain.contains(QChar(CallSearch::kMarkEnd)));
    // The list's accessible table reads the found cell by its display text, the plain snippet
    // without marks.
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(w.ResultsView);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->tableInterface(), nullptr);
    QAccessibleInterface *readOut =
        list->tableInterface()->cellAt(rowOf(w, 4), CallSearchResultsModel::FoundColumn);
    ASSERT_NE(readOut, nullptr);
    EXPECT_EQ(readOut->text(QAccessible::Name), plain);
    // Nothing went through the prompter, so no dialog was raised.
    EXPECT_TRUE(prompter->messages.isEmpty()) << prompter->texts().join(u'|').toStdString();
}

TEST_F(SearchAllCalls, AllWordsPhrasesAndPrefixesFindTheirCalls)
{
    TSearchAllCallsForm &w = openWindow();
    struct Case
    {
        const char *typed;
        QList<int> calls;
    };
    const Case cases[] = {
        {"boiler basement", {4}},           // every word must be there
        {"BOILER acme", {4}},               // any case; the organisation's name counts
        {"\"boiler pressure\"", {5}},       // a phrase: its words together, in order
        {"\"pressure boiler\"", {}},
        {"boil*", {6, 5, 4}},               // a prefix
        {"boil", {}},                       // a word is whole without the star
        {"cafe", {6}},                      // accents do not matter
        {"call notes", {3, 2, 1}},
    };
    for (const Case &c : cases) {
        // search selects the box first, so each case replaces the previous case's words.
        search(w, S(c.typed));
        EXPECT_EQ(shown(w), c.calls) << c.typed;
        // The status line counts what was found, with the singular for one call.
        const QString status = c.calls.isEmpty()     ? QString("No call matches")
                               : c.calls.size() == 1 ? QString("1 call found")
                                                     : QString("%1 calls found")
                                                           .arg(c.calls.size());
        EXPECT_EQ(w.StatusLabel->text(), status) << c.typed;
    }
    EXPECT_TRUE(prompter->messages.isEmpty()) << prompter->texts().join(u'|').toStdString();
}

TEST_F(SearchAllCalls, NothingFoundAndFailuresShowInTheStatusLineAndKeepWhatWasTyped)
{
    // A QPointer turns null if the window is deleted, so a failure that closed the window is
    // caught below instead of touching freed memory.
    QPointer<TSearchAllCallsForm> w = &openWindow();
    search(*w, S("zebra"));
    EXPECT_TRUE(shown(*w).isEmpty());
    EXPECT_EQ(w->StatusLabel->text(), "No call matches");

    // Kept so that real searching can be restored after the failing searcher.
    const CallSearchResultsModel::Searcher real = w->ResultsModel->searcher();
    // From here every search throws a DbError.
    w->ResultsModel->setSearcher([](const SearchQuery &, int, int) -> std::vector<CallSearchHit> {
        throw DbError(S("This database has no index for searching all calls yet"));
    });
    search(*w, S("boiler"));
    ASSERT_FALSE(w.isNull());
    // The DbError's text goes to the status line rather than to a prompt, and the typed words stay
    // in the box.
    EXPECT_EQ(w->StatusLabel->text(), "This database has no index for searching all calls yet");
    EXPECT_EQ(w->SearchEdit->text(), "boiler");
    EXPECT_TRUE(shown(*w).isEmpty());
    EXPECT_TRUE(prompter->messages.isEmpty()) << prompter->texts().join(u'|').toStdString();

    // The next words search again; an emptied box or one without a word searches nothing.
    w->ResultsModel->setSearcher(real);
    // Typed without selecting, so the box reads boiler leaks, and only call 4 has both words.
    QTest::keyClicks(w->SearchEdit, " leaks");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->SearchTimer->isActive(); }, 5000));
    EXPECT_EQ(shown(*w), QList<int>{4});
    EXPECT_EQ(w->StatusLabel->text(), "1 call found");
    int searches = 0;
    // Counts any search that runs; neither entry below should start one.
    w->ResultsModel->setSearcher([&](const SearchQuery &, int, int) {
        ++searches;
        return std::vector<CallSearchHit>{};
    });
    // An emptied box, and a box holding quotes, a star, a dash and a semicolon with no word among
    // them.
    for (const char *typed : {"", "\"*\" - ;"}) {
        search(*w, S(typed));
        EXPECT_EQ(searches, 0) << typed;
        EXPECT_TRUE(shown(*w).isEmpty()) << typed;
        EXPECT_EQ(w->StatusLabel->text(), "") << typed;
    }
}

TEST_F(SearchAllCalls, ScrollingToTheEndReadsTheNextFifty)
{
    // Fifty-five calls with the same word, more than one page of fifty.
    for (int i = 0; i < 55; ++i)
        addCall(1, constants.StatusOpenID, "radiator cold again");
    TSearchAllCallsForm &w = openWindow();
    search(w, S("radiator"));
    ASSERT_EQ(w.ResultsModel->rowCount(), 50);
    EXPECT_EQ(w.StatusLabel->text(), "50 calls shown, more as you scroll");
    const QList<int> first = shown(w);
    // Checked with reverse iterators, so ascending from the end means the CallIDs fall from the
    // first row down.
    EXPECT_TRUE(std::is_sorted(first.rbegin(), first.rend())) << "not newest first";

    QScrollBar *bar = w.ResultsView->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // Scrolling to the bottom lets the view ask the model for more rows, and settle lets that
    // fetch finish.
    bar->setValue(bar->maximum());
    settle();
    const QList<int> all = shown(w);
    ASSERT_EQ(all.size(), 55);
    EXPECT_EQ(all.mid(0, 50), first);
    // The second page starts below the last CallID of the first page, so paging continues from
    // where it stopped.
    EXPECT_LT(all.at(50), first.last()) << "the next page does not continue after the last call";
    EXPECT_TRUE(std::is_sorted(all.rbegin(), all.rend()));
    EXPECT_EQ(w.StatusLabel->text(), "55 calls found");
    // After all 55 calls, the model reports nothing more to fetch.
    EXPECT_FALSE(w.ResultsModel->canFetchMore({}));

    // A page that cannot be read ends the paging with its message; the calls shown stay.
    search(w, S("radiator"));
    // A new search starts again from a first page of fifty.
    ASSERT_EQ(w.ResultsModel->rowCount(), 50);
    w.ResultsModel->setSearcher([](const SearchQuery &, int, int) -> std::vector<CallSearchHit> {
        throw DbError(S("connection lost"));
    });
    bar->setValue(bar->maximum());
    settle();
    EXPECT_EQ(w.ResultsModel->rowCount(), 50);
    EXPECT_EQ(w.StatusLabel->text(), "connection lost");
    // A failed page also stops any further fetching.
    EXPECT_FALSE(w.ResultsModel->canFetchMore({}));
}

TEST_F(SearchAllCalls, EnterOrADoubleClickMakesTheCallCurrentInTheBrowser)
{
    TSearchAllCallsForm &w = openWindow();
    search(w, S("boiler"));
    // The browser is not open before the first case.
    ASSERT_EQ(main->CallsActionsForm, nullptr);

    enum class How { Keys, DoubleClick };
    struct Case
    {
        const char *what;
        int call;
        How how;
        int org;                    // current afterwards; 0: any
        bool completed, allOrgs;    // the browser's boxes afterwards
    };
    const Case cases[] = {
        {"an open call, the browser not open yet", 4, How::Keys, 1, false, false},
        {"a closed call of another organisation", 5, How::DoubleClick, 2, true, false},
        {"a call without an organisation", 6, How::Keys, 0, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const int row = rowOf(w, c.call);
        ASSERT_GE(row, 0);
        // Each case starts with the search window active, since the previous case left the browser
        // on top.
        main->activateChild(&w);
        if (c.how == How::Keys) {
            // Down from the box into the list, on to the call, Enter.
            w.SearchEdit->setFocus();
            // Down in the search box moves focus into the list.
            QTest::keyClick(w.SearchEdit, Qt::Key_Down);
            ASSERT_EQ(w.focusWidget(), w.ResultsView);
            const int from = w.ResultsView->currentIndex().row();
            // Steps from whatever row is current to the call's row, going down or up as needed.
            for (int i = from; i < row; ++i)
                QTest::keyClick(w.ResultsView, Qt::Key_Down);
            for (int i = row; i < from; ++i)
                QTest::keyClick(w.ResultsView, Qt::Key_Up);
            QTest::keyClick(w.ResultsView, Qt::Key_Return);
        } else {
            const QPoint at = w.ResultsView->visualRect(w.ResultsModel->index(row, 1)).center();
            // A click makes the row current before the double-click.
            QTest::mouseClick(w.ResultsView->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(w.ResultsView->viewport(), Qt::LeftButton, {}, at);
        }
        settle();
        ASSERT_NE(browser(), nullptr);
        EXPECT_EQ(calls().field("CallID").asInteger(), c.call);
        // org 0 means a call without an organisation, so the current organisation is not checked.
        if (c.org) {
            EXPECT_EQ(orgs().field("OrgId").asInteger(), c.org);
        }
        // In the third case the Completed box stays ticked from the second, because showing an
        // open call does not untick it.
        EXPECT_EQ(browser()->showCompleted(), c.completed);
        EXPECT_EQ(browser()->allOrgs(), c.allOrgs);
        EXPECT_EQ(main->mdiArea()->activeSubWindow()->widget(), browser());
        // The browser comes to the front with its calls grid focused, and the search window's
        // status line is unchanged.
        EXPECT_EQ(browser()->focusWidget(), browser()->CallsdxDBGrid);
        EXPECT_EQ(w.StatusLabel->text(), "3 calls found");
    }
    EXPECT_TRUE(prompter->messages.isEmpty()) << prompter->texts().join(u'|').toStdString();
}

TEST_F(SearchAllCalls, CallsChangedSinceTheListsWereReadAndEditsInProgress)
{
    main->execute(S("CallsActions1"));
    ASSERT_NE(browser(), nullptr);
    // locate makes organisation 1 current, and the browser reads its calls at this point.
    ASSERT_TRUE(orgs().locate(S("OrgId"), 1));
    calls().first();
    const int callBefore = calls().field("CallID").asInteger();
    // Logged at another workstation after the browser read Acme's calls.
    addCall(1, constants.StatusOpenID, "Boiler noisy at night");
    // The new call's ID is read back; as the newest call, it heads the search results.
    const int logged = scalar("SELECT max(CallID) FROM tblCall");
    TSearchAllCallsForm &w = openWindow();
    search(w, S("boiler"));
    // The search finds it even though the browser's calls were read before it was added.
    ASSERT_EQ(shown(w).first(), logged);
    auto pressEnterOn = [&](int call) {
        w.ResultsView->setCurrentIndex(w.ResultsModel->index(rowOf(w, call), 0));
        QTest::keyClick(w.ResultsView, Qt::Key_Return);
    };

    // A call being edited stays being edited, and the boxes as they are.
    calls().edit();
    // With the calls dataset in edit, Enter on call 5 is refused. Nothing moves, the Completed box
    // stays unticked although call 5 is closed, and the status line says why.
    pressEnterOn(5);
    EXPECT_EQ(calls().state(), Dataset::State::Edit);
    EXPECT_EQ(calls().field("CallID").asInteger(), callBefore);
    EXPECT_FALSE(browser()->showCompleted());
    EXPECT_EQ(w.StatusLabel->text(), "Call 5 cannot be shown while an organisation, call or action "
                                     "is being edited: save or cancel it first.");
    calls().cancel();

    // The call added after the browser read its list is still made current, and the status line
    // goes back to the four hits.
    pressEnterOn(logged);
    EXPECT_EQ(calls().field("CallID").asInteger(), logged);
    EXPECT_EQ(w.StatusLabel->text(), "4 calls found");

    // Deleted after the search, so the row stays in the results but the browser cannot find the
    // call.
    e->execute(S("DELETE FROM tblCall WHERE CallID = 5"));
    pressEnterOn(5);
    EXPECT_EQ(w.StatusLabel->text(), "Call 5 is not in the Calls and Actions list any more: it "
                                     "may have been deleted since the search.");
    EXPECT_TRUE(prompter->messages.isEmpty()) << prompter->texts().join(u'|').toStdString();
}

TEST_F(SearchAllCalls, TheWindowIsUsableFromTheKeyboard)
{
    // Ctrl+Shift+F from the browser's calls: no other key of the program or the browser takes it.
    main->execute(S("CallsActions1"));
    ASSERT_NE(browser(), nullptr);
    // Sent to the calls grid, the shortcut opens the search window.
    QTest::keyClick(browser()->CallsdxDBGrid, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    QPointer<TSearchAllCallsForm> w =
        qobject_cast<TSearchAllCallsForm *>(main->SearchAllCallsForm.data());
    ASSERT_FALSE(w.isNull()) << "Ctrl+Shift+F opened no search window";
    EXPECT_EQ(w->windowTitle(), "Search All Calls");
    EXPECT_EQ(w->focusWidget(), w->SearchEdit);
    EXPECT_EQ(w->SearchEdit->placeholderText(), "Words, \"a phrase\" or a prefix*");
    // Both controls carry accessible names for screen readers.
    for (QWidget *control : {static_cast<QWidget *>(w->SearchEdit),
                             static_cast<QWidget *>(w->ResultsView)})
        EXPECT_FALSE(control->accessibleName().isEmpty()) << control->objectName().toStdString();
    // The label's buddy gives its mnemonic to the search box.
    EXPECT_EQ(w->SearchLabel->buddy(), w->SearchEdit);

    // The command again brings the same window back with the words selected, ready to be
    // typed over; Down with nothing found stays in the box.
    search(*w, S("boiler"));
    main->activateChild(browser());
    // The shortcut again returns the same window, with the earlier words selected.
    QTest::keyClick(browser()->CallsdxDBGrid, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(main->SearchAllCallsForm, w.data());
    EXPECT_EQ(w->focusWidget(), w->SearchEdit);
    EXPECT_EQ(w->SearchEdit->selectedText(), "boiler");
    QTest::keyClick(w->SearchEdit, Qt::Key_Down);
    EXPECT_EQ(w->focusWidget(), w->ResultsView);
    // When there are results, Down puts focus on the list at its first row.
    EXPECT_EQ(w->ResultsView->currentIndex().row(), 0);
    w->SearchEdit->setFocus();
    search(*w, S("zebra"));
    QTest::keyClick(w->SearchEdit, Qt::Key_Down);
    // When nothing was found, Down leaves focus in the box.
    EXPECT_EQ(w->focusWidget(), w->SearchEdit);

    // Escape closes it, from the box as from the list.
    QTest::keyClick(w->SearchEdit, Qt::Key_Escape);
    settle();
    // Escape deletes the window rather than only hiding it, so both the QPointer and main's
    // pointer are null.
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(main->SearchAllCallsForm.isNull());
    // Opened afresh to check Escape from the list.
    main->execute(S("SearchAllCalls"));
    w = qobject_cast<TSearchAllCallsForm *>(main->SearchAllCallsForm.data());
    ASSERT_FALSE(w.isNull());
    search(*w, S("boiler"));
    QTest::keyClick(w->SearchEdit, Qt::Key_Down);
    QTest::keyClick(w->ResultsView, Qt::Key_Escape);
    settle();
    EXPECT_TRUE(w.isNull());
}

TEST(SearchSnippetText, FoundWordsAreBoldAndEverythingElseIsPlainEscapedText)
{
    struct Case
    {
        const char *marked, *plain, *html;
    };
    const Case cases[] = {
        {"no marks", "no marks", "no marks"},
        {"a \x02word\x03 found", "a word found", "a <b>word</b> found"},
        {"\x02two\x03 and \x02three\x03", "two and three", "<b>two</b> and <b>three</b>"},
        {"<i>a & b</i> \x02" "c<d\x03", "<i>a & b</i> c<d",
         "&lt;i&gt;a &amp; b&lt;/i&gt; <b>c&lt;d</b>"},
        {"line\none\ttab", "line one tab", "line one tab"},
        {"cut \x02off", "cut off", "cut <b>off</b>"},      // a mark left open is closed
    };
    // plainText drops the marks and turns line breaks and tabs into spaces, with no escaping.
    // toHtml does the same, escapes angle brackets and ampersands, and turns each marked span into
    // bold.
    for (const Case &c : cases) {
        EXPECT_EQ(SearchSnippet::plainText(S(c.marked)), S(c.plain)) << c.marked;
        EXPECT_EQ(SearchSnippet::toHtml(S(c.marked)), S(c.html)) << c.marked;
    }
}

} // namespace
