/*
 * Tests the main MDI window without a database. It covers the actions built from kMainCommands and
 * kValuesCommands, the menus and tool bar, the rules and holds that enable commands, the reading
 * and writing of settings, keyboard routing, and the handling of child windows. The fixture points
 * AppSettings at an INI file in a temporary folder, installs a scripted prompter and creates a
 * fresh form for each test. openChild adds line-edit children and countRuns replaces command
 * handlers with counters.
 */
#include "AppSettings.h"
#include "MainCommandTable.h"
#include "Prompter.h"
#include "TKELDMainMDIForm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <optional>

namespace {

// A main window with its settings in a temporary INI file and a scripted prompter.
class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto p = std::make_unique<ScriptedPrompter>();
        prompter = p.get();
        Prompter::install(std::move(p));
        ASSERT_TRUE(dir.isValid());
        AppSettings::setStoreFile(settingsPath());
        form = std::make_unique<TKELDMainMDIForm>();
    }

    void TearDown() override
    {
        // The form is destroyed while the store still names the temporary file, and only then is
        // the store cleared.
        form.reset();
        AppSettings::setStoreFile(QString());
    }

    QString settingsPath() const { return dir.filePath(QStringLiteral("settings.ini")); }

    void writeSettingsFile(const QByteArray &content)
    {
        QFile f(settingsPath());
        // Truncate replaces whatever an earlier case wrote. A failed assertion here returns only
        // from this helper.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }

    // A child window in the MDI area holding one line edit, stored in ref when given.
    QLineEdit *openChild(const QString &title, QPointer<QWidget> *ref = nullptr)
    {
        auto *w = new QWidget;
        w->setWindowTitle(title);
        auto *edit = new QLineEdit(w);
        (new QVBoxLayout(w))->addWidget(edit);
        // addChild takes the widget into the MDI area. ref is a QPointer, so it becomes null when
        // the child is deleted, which several tests rely on.
        form->addChild(w);
        if (ref)
            *ref = w;
        return edit;
    }

    void showActive()
    {
        form->show();
        // Key and focus tests need the form to be the active window, not merely shown.
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    QAction *act(const char *name) const
    {
        QAction *a = form->action(QLatin1String(name));
        // EXPECT rather than ASSERT because this helper returns a value. An unknown name is
        // recorded as a failure and yields null.
        EXPECT_NE(a, nullptr) << name;
        return a;
    }

    // Counts the runs of a command's handler.
    int *countRuns(const char *name)
    {
        // operator[] inserts a zero count for a new name, and the handler increments it through
        // the pointer.
        auto *count = &runs[QLatin1String(name)];
        form->setCommandHandler(QLatin1String(name), [count] { ++*count; });
        return count;
    }

    QTemporaryDir dir;
    ScriptedPrompter *prompter = nullptr;
    std::unique_ptr<TKELDMainMDIForm> form;
    QHash<QString, int> runs;
};

using MainWindowCommands = MainWindowTest;
using MainWindowUpdate = MainWindowTest;
using MainWindowSettings = MainWindowTest;
using MainWindowKeys = MainWindowTest;
using MainWindowChildren = MainWindowTest;

// What the menus and the tool bar hold: command names, "-" for a separator, ">title" for a
// sub-menu, "|spacer" for a widget.
QStringList itemsOf(const QList<QAction *> &actions, QToolBar *bar = nullptr)
{
    QStringList items;
    for (QAction *a : actions) {
        // The checks run in this order: separators, then sub-menus, then unnamed tool-bar actions,
        // reported by their widget's name. For example the spacer appears as "|ToolBarSpacer".
        if (a->isSeparator())
            items << QStringLiteral("-");
        else if (a->menu())
            items << QLatin1Char('>') + a->menu()->title();
        else if (bar && a->objectName().isEmpty())
            items << QLatin1Char('|') + bar->widgetForAction(a)->objectName();
        else
            items << (a->objectName().isEmpty() ? a->text() : a->objectName());
    }
    return items;
}

// Every row of the command table becomes one action of this window, in the table's order,
// showing what the row says.
TEST_F(MainWindowCommands, MainListMatchesTheCommandTable)
{
    const QList<QAction *> list = form->mainActions();
    // One action per table row, in the same order, each parented to the form and findable by its
    // name.
    ASSERT_EQ(list.size(), qsizetype(std::size(kMainCommands)));
    for (size_t i = 0; i < std::size(kMainCommands); ++i) {
        const MainCommand &r = kMainCommands[i];
        QAction *a = list.at(qsizetype(i));
        SCOPED_TRACE(r.name);
        EXPECT_EQ(a->objectName(), QLatin1String(r.name));
        EXPECT_EQ(form->action(QLatin1String(r.name)), a);
        EXPECT_EQ(a->parent(), form.get());
        EXPECT_EQ(a->text(), QString::fromUtf8(r.caption));
        EXPECT_EQ(a->statusTip(), QString::fromUtf8(r.hint));
        // The tool tip is checked only for non-empty hints; with no hint set, Qt falls back to the
        // action's text.
        if (*r.hint) {
            EXPECT_EQ(a->toolTip(), QString::fromUtf8(r.hint));
        }
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(r.shortcut)));
        // The four add and zoom commands follow the idle rule; the rest start as the table says.
        EXPECT_EQ(a->isVisible(), r.visible);
    }

    const QList<QAction *> valueList = form->valuesActions();
    ASSERT_EQ(valueList.size(), qsizetype(std::size(kValuesCommands)));
    for (size_t i = 0; i < std::size(kValuesCommands); ++i) {
        EXPECT_EQ(valueList.at(qsizetype(i))->objectName(), QLatin1String(kValuesCommands[i].name));
        // Every values-list action shows "..." as its text.
        EXPECT_EQ(valueList.at(qsizetype(i))->text(), QStringLiteral("..."));
    }
    EXPECT_EQ(form->action(QStringLiteral("NoSuchCommand")), nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Vellomar"));
}

// The keys and captions users know the commands by. A key is never shared (Qt would run
// neither command): ValuesList1 has none, Ctrl+V being Paste's.
TEST_F(MainWindowCommands, CommandsKeepTheirKeysAndNoKeyIsShared)
{
    // An empty key means the command has no shortcut, which is the case for ValuesList1.
    const std::pair<const char *, const char *> keys[] = {
        {"EditCopy1", "Ctrl+C"},       {"EditCut1", "Ctrl+X"},
        {"EditPaste1", "Ctrl+V"},      {"CallsActions1", "Ctrl+N"},
        {"OrgsPeople1", "Ctrl+O"},     {"People1", "Ctrl+E"},
        {"Find1", "Ctrl+G"},           {"HelpContents1", "F1"},
        {"ValuesList1", ""},           {"ListReports", "Ctrl+R"},
        {"CallsAddNew", "Ctrl+L"},     {"ActionsAddNew", "Ctrl+A"},
        {"CallsZoomView", "Ctrl+Z"},   {"ActionsZoomView", "Ctrl+M"},
        {"QuickHelp", "Ctrl+Q"},       {"LiveCallsByUser", "Ctrl+Y"},
        {"FindCallByCallID", "Ctrl+D"}, {"SearchAllCalls", "Ctrl+Shift+F"},
    };
    for (const auto &[name, key] : keys)
        EXPECT_EQ(act(name)->shortcut(), QKeySequence(QString::fromLatin1(key))) << name;
    // A doubled ampersand shows as one, not as an accelerator.
    EXPECT_EQ(act("CallsActions1")->text(), QStringLiteral("Calls && Actions"));
    EXPECT_EQ(act("OrgsPeople1")->text(), QStringLiteral("Organisations && People"));

    // owner maps each key's text to the first action that used it. A second user fails and names
    // both actions.
    QHash<QString, QString> owner;
    for (QAction *a : form->mainActions() + form->valuesActions()) {
        if (a->shortcut().isEmpty())
            continue;
        const QString key = a->shortcut().toString();
        EXPECT_FALSE(owner.contains(key))
            << key.toStdString() << ": " << owner.value(key).toStdString() << " and "
            << a->objectName().toStdString();
        owner.insert(key, a->objectName());
    }
}

TEST_F(MainWindowCommands, MenusAndToolBarAreInOrder)
{
    const QList<QAction *> top = form->menuBar()->actions();
    QStringList titles;
    for (QAction *a : top)
        titles << a->text();
    // Only some titles carry an "&" accelerator marker; "Forms" and "Reports" do not.
    ASSERT_EQ(titles, QStringList({"&File", "&Edit", "&Tools", "Forms", "Reports", "&Window", "&Help"}));

    auto menu = [&](int i) { return top.at(i)->menu()->actions(); };
    EXPECT_EQ(itemsOf(menu(0)), QStringList({"ViewArchiveAction", "ReOpenMainDBAction", "Close1"}));
    EXPECT_EQ(itemsOf(menu(1)), QStringList({"EditCut1", "EditCopy1", "EditPaste1"}));
    // The Tools menu ends with a separator and the Options sub-menu, whose items are checked next.
    EXPECT_EQ(itemsOf(menu(2)), QStringList({"Find1", "SearchAllCalls", "-", ">Options..."}));
    EXPECT_EQ(itemsOf(menu(2).at(3)->menu()->actions()),
              QStringList({"InvertSelectedGridRowAction", "ChangePasswordAction", "ValuesList1",
                           "UrgencyFormOpen", "OptionsSetup", "UsersGroupsAction"}));
    EXPECT_EQ(itemsOf(menu(3)), QStringList({"CallsActions1", "OrgsPeople1", "People1"}));
    EXPECT_EQ(itemsOf(menu(4)), QStringList({"ListReports"}));
    EXPECT_EQ(itemsOf(menu(5)), QStringList({"WindowTileHorizontal1", "WindowTileVertical1",
                                             "WindowCascade1", "WindowArrange1Item"}));
    EXPECT_EQ(menu(5).at(3)->text(), QStringLiteral("&Arrange Icons"));
    EXPECT_EQ(itemsOf(menu(6)), QStringList({"QuickHelp", "HelpContents1", "-", "About1"}));

    QToolBar *bar = form->toolBar();
    // Entries starting with "|" are widgets placed in the bar rather than commands.
    EXPECT_EQ(itemsOf(bar->actions(), bar),
              QStringList({"EditCut1", "EditCopy1", "EditPaste1", "-", "CallsActions1",
                           "OrgsPeople1", "People1", "LiveCallsByUser", "ListReports", "-", "Find1",
                           "SearchAllCalls", "-", "QuickHelp", "HelpContents1", "|ToolBarSpacer",
                           "About1", "Close1", "|ToolBarRightMargin"}));
    for (QAction *a : bar->actions()) {
        if (a->isSeparator() || a->objectName().isEmpty())
            continue;
        SCOPED_TRACE(a->objectName().toStdString());
        EXPECT_FALSE(a->icon().isNull());
        // Each named button has an icon and an accessible name equal to its status tip.
        EXPECT_EQ(bar->widgetForAction(a)->accessibleName(), a->statusTip());
    }
}

TEST_F(MainWindowCommands, AboutAndCloseStayAtTheRightEnd)
{
    form->show();
    for (int width : {700, 1100}) {
        form->resize(width, 500);
        QApplication::processEvents();
        QWidget *close = form->toolBar()->widgetForAction(act("Close1"));
        QWidget *about = form->toolBar()->widgetForAction(act("About1"));
        EXPECT_EQ(form->toolBar()->width(), width);
        // At both widths Close ends 6 pixels from the bar's right edge. About sits left of Close
        // with a gap of zero to two pixels, since geometry right edges are inclusive.
        EXPECT_EQ(form->toolBar()->width() - (close->geometry().right() + 1), 6) << width;
        EXPECT_GT(close->geometry().left(), about->geometry().right()) << width;
        EXPECT_LE(close->geometry().left(), about->geometry().right() + 3) << width;
    }
}

TEST_F(MainWindowCommands, HooksRunGuardedAndUnsetOnesDoNothing)
{
    int *opened = countRuns("CallsActions1");
    act("CallsActions1")->trigger();
    // Find1 has no handler, so triggering it must do nothing.
    act("Find1")->trigger();   // nobody filled it in: nothing happens
    EXPECT_EQ(*opened, 1);

    form->setCommandHandler(QStringLiteral("People1"), [] { throw std::runtime_error("no people"); });
    act("People1")->trigger();
    // An exception thrown by a handler is caught and shown as a message with its text.
    EXPECT_EQ(prompter->texts(), QStringList({"no people"}));

    // An empty function clears the handler, so the next trigger leaves the count at 1.
    form->setCommandHandler(QStringLiteral("CallsActions1"), {});
    act("CallsActions1")->trigger();
    EXPECT_EQ(*opened, 1);
}

TEST_F(MainWindowCommands, ValuesListCommandsOpenTheWindowAtTheirCategory)
{
    // ValuesList1 stays hidden (no rights), the values-list buttons still open the window.
    QPointer<QWidget> valuesWindow;
    form->setCommandHandler(QStringLiteral("ValuesList1"), [&] {
        // The window is made only while ValuesListForm is null; later commands reuse it.
        form->showSingleInstance(form->ValuesListForm, [&] { return valuesWindow = new QWidget; });
    });
    QStringList located;
    form->locateValueCategory = [&](QWidget *w, const QString &category) {
        EXPECT_EQ(w, valuesWindow.data());
        located << category;
    };
    act("ValuesListCountry")->trigger();
    act("ValuesListPersonType")->trigger();
    act("ValuesListOrganisationType")->trigger();
    // The three buttons ask for the categories "Country", "Person Type" and "Organization Type",
    // in that spelling, each at the same window.
    EXPECT_EQ(located, QStringList({"Country", "Person Type", "Organization Type"}));
    // One sub-window shows the values window was created once for all three commands.
    EXPECT_EQ(form->mdiArea()->subWindowList().size(), 1);
}

TEST_F(MainWindowCommands, InvertSelectedGridRowFlipsThePreferenceAndItsTick)
{
    QSignalSpy changed(form.get(), &TKELDMainMDIForm::invertGridsChanged);
    QAction *invert = act("InvertSelectedGridRowAction");
    form->setInvertGrids(true);
    ASSERT_TRUE(invert->isChecked());

    invert->trigger();   // as from the menu
    EXPECT_FALSE(form->InvertGrids());
    EXPECT_FALSE(invert->isChecked());
    form->execute(QStringLiteral("InvertSelectedGridRowAction"));
    EXPECT_TRUE(form->InvertGrids());
    EXPECT_TRUE(invert->isChecked());
    // Three signals: one from setInvertGrids, then one for each of the two flips that follow.
    EXPECT_EQ(changed.count(), 3);
}

TEST_F(MainWindowUpdate, ArchiveAndBrowserDecideTheAddAndZoomCommands)
{
    struct Case
    {
        bool archive, browser;
        bool addVisible, enabled;
    };
    // Each case reads: archive open, browser open, then the expected visibility of the add
    // commands and enablement. Archive viewing hides the add commands, and the browser's presence
    // enables them. The zoom commands stay visible in every case.
    const Case cases[] = {
        {false, true, true, true},
        {true, true, false, true},
        {false, false, true, false},
        {true, false, false, false},
    };
    bool archive = false;
    // isReadOnly is a hook; here it reads the local flag that each case sets.
    form->isReadOnly = [&] { return archive; };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "archive " << c.archive << " browser " << c.browser);
        archive = c.archive;
        // The browser is opened only when missing. Deleting through the QPointer also nulls it,
        // and deleting a null pointer does nothing.
        if (c.browser && !form->CallsActionsForm)
            openChild(QStringLiteral("Calls and Actions"), &form->CallsActionsForm);
        if (!c.browser)
            delete form->CallsActionsForm;
        form->MainActionListUpdate();
        EXPECT_EQ(act("CallsAddNew")->isVisible(), c.addVisible);
        EXPECT_EQ(act("ActionsAddNew")->isVisible(), c.addVisible);
        EXPECT_TRUE(act("CallsZoomView")->isVisible());
        EXPECT_TRUE(act("ActionsZoomView")->isVisible());
        for (const char *name : {"CallsZoomView", "ActionsZoomView"})
            EXPECT_EQ(act(name)->isEnabled(), c.enabled) << name;
        // Enablement of the add commands is checked only while they are visible.
        if (c.addVisible) {
            for (const char *name : {"CallsAddNew", "ActionsAddNew"})
                EXPECT_EQ(act(name)->isEnabled(), c.enabled) << name;
        }
    }
}

TEST_F(MainWindowUpdate, HoldsSurviveUpdatesUntilLiftedOrTheHolderGoes)
{
    openChild(QStringLiteral("Calls and Actions"), &form->CallsActionsForm);
    QAction *addCall = act("CallsAddNew");
    QAction *orgs = act("OrgsPeople1");
    QObject browserBoxes;
    auto *callWindow = new QObject;

    // Holds are kept per action and holder. A second hold by the same holder is not counted again,
    // so one release lifts it.
    form->holdDisabled(addCall, &browserBoxes);   // "All Orgs" ticked
    form->holdDisabled(addCall, &browserBoxes);   // and "Show Completed": still one hold
    form->holdDisabled(addCall, callWindow);
    form->holdDisabled(orgs, callWindow);
    for (int i = 0; i < 3; ++i)
        form->MainActionListUpdate();
    QTest::qWait(250);   // the timed update too
    EXPECT_FALSE(addCall->isEnabled());
    EXPECT_FALSE(orgs->isEnabled());
    EXPECT_TRUE(act("ActionsAddNew")->isEnabled());

    form->releaseDisabled(addCall, &browserBoxes);
    form->MainActionListUpdate();
    // The action stays disabled while any other holder remains.
    EXPECT_FALSE(addCall->isEnabled()) << "the Call window still holds it";

    // Destroying a holder drops all of its holds without a release.
    delete callWindow;   // closing without lifting its holds
    EXPECT_TRUE(addCall->isEnabled());
    EXPECT_TRUE(orgs->isEnabled());

    // A lifted hold does not enable against the rule.
    form->holdDisabled(addCall, &browserBoxes);
    // With the browser gone the rule disables the add command, so lifting the last hold must not
    // enable it, though the hold itself is gone.
    delete form->CallsActionsForm;
    form->releaseDisabled(addCall, &browserBoxes);
    EXPECT_FALSE(addCall->isEnabled());
    EXPECT_FALSE(form->isHeldDisabled(addCall));
}

TEST_F(MainWindowSettings, ReadingAppliesValuesInOrderAndStopsAtTheFirstBadOne)
{
    struct Case
    {
        const char *label;
        QByteArray ini;
        QString dataSource, systemDb;    // expected Session fields
        std::optional<QPoint> pos;       // nullopt: untouched
        std::optional<QSize> size;
        bool invert;
    };
    const QString keptSource = QStringLiteral("/kept/calls.vdb");
    // Keys are read in the order DataSource, SystemDb, Top, Left, Width, Height, InvertGrids. An
    // absent text is skipped, but a missing or invalid number, or a list where text is due, stops
    // all keys after it. For example, "Width=wide" keeps the position just read and leaves the
    // size as it was. An empty DataSource keeps the session's value but reading goes on.
    const Case cases[] = {
        {"everything", "[General]\nDataSource=/db/calls.vdb\nSystemDb=/db/calls.vwg\nTop=40\n"
                       "Left=30\nWidth=900\nHeight=650\nInvertGrids=1\n",
         "/db/calls.vdb", "/db/calls.vwg", QPoint(30, 40), QSize(900, 650), true},
        {"no store at all", "", keptSource, "", std::nullopt, std::nullopt, false},
        {"texts absent, numbers read", "[General]\nTop=41\nLeft=31\nWidth=901\nHeight=651\nInvertGrids=0\n",
         keptSource, "", QPoint(31, 41), QSize(901, 651), false},
        {"empty DataSource leaves the session", "[General]\nDataSource=\nSystemDb=/db/w.vwg\n",
         keptSource, "/db/w.vwg", std::nullopt, std::nullopt, false},
        {"Top missing stops the rest", "[General]\nDataSource=/a.vdb\nLeft=30\nWidth=900\n"
                                       "Height=650\nInvertGrids=1\n",
         "/a.vdb", "", std::nullopt, std::nullopt, false},
        {"wrong type stops at Width", "[General]\nTop=40\nLeft=30\nWidth=wide\nHeight=650\nInvertGrids=1\n",
         keptSource, "", QPoint(30, 40), std::nullopt, false},
        {"beyond 32 bits stops at Height", "[General]\nTop=40\nLeft=30\nWidth=900\nHeight=4294967296\n"
                                           "InvertGrids=1\n",
         keptSource, "", QPoint(30, 40), QSize(900, 720), false},
        {"a list is no text", "[General]\nDataSource=a, b\nTop=40\nLeft=30\n", keptSource, "",
         std::nullopt, std::nullopt, false},
        {"InvertGrids missing", "[General]\nTop=+45\nLeft=-0\nWidth=800\nHeight=600\n", keptSource, "",
         QPoint(0, 45), QSize(800, 600), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The file is removed so that an empty ini means no store at all.
        QFile::remove(settingsPath());
        if (!c.ini.isEmpty())
            writeSettingsFile(c.ini);
        TKELDMainMDIForm w;
        // A preset DataSource shows which cases leave the session's value alone.
        w.Session.DataSource = keptSource;
        // Position and size before reading stand for "untouched" in the cases that give nullopt.
        const QPoint pos0 = w.geometry().topLeft();
        const QSize size0 = w.size();
        w.ReadSettings();
        EXPECT_EQ(w.Session.DataSource, c.dataSource);
        EXPECT_EQ(w.Session.SystemDb, c.systemDb);
        EXPECT_EQ(w.geometry().topLeft(), c.pos.value_or(pos0));
        EXPECT_EQ(w.size(), c.size.value_or(size0));
        EXPECT_EQ(w.InvertGrids(), c.invert);
        EXPECT_EQ(w.action(QStringLiteral("InvertSelectedGridRowAction"))->isChecked(), c.invert);
    }
    EXPECT_TRUE(prompter->messages.isEmpty());
}

TEST_F(MainWindowSettings, ClosingWritesBoundsAndInvertGridsAsNumbers)
{
    form->move(25, 35);
    form->resize(880, 610);
    form->setInvertGrids(true);
    // Closing writes the store. The checks below show the bounds and InvertGrids stored as plain
    // digits and no DataSource written.
    act("Close1")->trigger();

    QSettings written(settingsPath(), QSettings::IniFormat);
    EXPECT_EQ(written.value("Top").toString(), QStringLiteral("35"));
    EXPECT_EQ(written.value("Left").toString(), QStringLiteral("25"));
    EXPECT_EQ(written.value("Width").toString(), QStringLiteral("880"));
    EXPECT_EQ(written.value("Height").toString(), QStringLiteral("610"));
    EXPECT_EQ(written.value("InvertGrids").toString(), QStringLiteral("1"));
    EXPECT_FALSE(written.contains("DataSource"));

    // The next start reads back what this one wrote.
    TKELDMainMDIForm next;
    // A new form reading the store gets back the same geometry and preference.
    next.ReadSettings();
    EXPECT_EQ(next.geometry(), form->geometry());
    EXPECT_TRUE(next.InvertGrids());
    EXPECT_TRUE(prompter->messages.isEmpty());
}

// A window shown with a frame: what a start restores is what the close before it saved, so
// start and close cycles leave the bounds as they were; bounds that would put the title bar
// off every screen come back onto the screen.
TEST_F(MainWindowSettings, StartAndCloseCyclesKeepTheBoundsAndTheTitleBarOnScreen)
{
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    // One cycle shows a framed window, reads the store, closes it, and returns the bounds the
    // close wrote.
    const auto cycle = [this] {
        TKELDMainMDIForm w;
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.ReadSettings();
        QCoreApplication::processEvents();
        w.close();
        QSettings written(settingsPath(), QSettings::IniFormat);
        return QRect(written.value("Left").toInt(), written.value("Top").toInt(),
                     written.value("Width").toInt(), written.value("Height").toInt());
    };
    const QRect start(screen.left() + 60, screen.top() + 80, 700, 500);
    writeSettingsFile(QStringLiteral("[General]\nTop=%1\nLeft=%2\nWidth=%3\nHeight=%4\n")
                          .arg(start.top()).arg(start.left()).arg(start.width()).arg(start.height())
                          .toLatin1());
    // Three cycles must each give back the starting rectangle, so saving and restoring never
    // shifts the bounds by the frame.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(cycle(), start) << "cycle " << i + 1;

    // The test positions lie above, to the right of, and below-left of the screen. After reading,
    // the frame's top-left must lie on the screen and the size must stay 700 by 500.
    for (const QPoint &offScreen : {QPoint(screen.left() + 40, screen.top() - 300),
                                    QPoint(screen.right() + 500, screen.top() + 40),
                                    QPoint(screen.left() - 2000, screen.bottom() + 900)}) {
        writeSettingsFile(QStringLiteral("[General]\nTop=%1\nLeft=%2\nWidth=700\nHeight=500\n")
                              .arg(offScreen.y()).arg(offScreen.x()).toLatin1());
        TKELDMainMDIForm w;
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.ReadSettings();
        EXPECT_GE(w.frameGeometry().top(), screen.top()) << offScreen.x() << ',' << offScreen.y();
        EXPECT_TRUE(screen.contains(w.frameGeometry().topLeft())) << offScreen.x() << ',' << offScreen.y();
        EXPECT_EQ(w.size(), QSize(700, 500));
    }
}

TEST_F(MainWindowSettings, AStoreThatCannotBeWrittenIsReportedAndTheWindowStillCloses)
{
    // A folder named settings.ini keeps the file from being written.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("settings.ini")));   // a folder in its way
    form->show();
    // The close still succeeds, with exactly one message that mentions the settings.
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->isVisible());
    ASSERT_EQ(prompter->messages.size(), 1);
    EXPECT_TRUE(prompter->messages.first().text.contains(QStringLiteral("settings")));
}

// The browser is disabled while an editor adds a record: a click on it leaves the editor in
// front, and what is typed next goes into the editor.
TEST_F(MainWindowKeys, ADisabledChildGivesTheFrontBackToTheWindowThatWasThere)
{
    QPointer<QWidget> browser, editor;
    openChild(QStringLiteral("Calls and Actions"), &browser);
    QLineEdit *typed = openChild(QStringLiteral("Call"), &editor);
    showActive();
    browser->setEnabled(false);
    QMdiSubWindow *editorFrame = form->mdiArea()->activeSubWindow();
    ASSERT_EQ(editorFrame->widget(), editor.data());
    typed->setFocus();

    // Activating the disabled browser, as a click would, must leave the editor's frame in front.
    for (QMdiSubWindow *sub : form->mdiArea()->subWindowList())
        if (sub->widget() == browser)
            form->mdiArea()->setActiveSubWindow(sub);
    // The short wait lets the window's activation handling run before the check.
    QTest::qWait(20);
    EXPECT_EQ(form->mdiArea()->activeSubWindow(), editorFrame);
    // Keys go to whatever has focus, which must still be the editor's field.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
    EXPECT_EQ(typed->text(), QStringLiteral("abc"));

    // Enabled again, it comes to the front as any window does.
    browser->setEnabled(true);
    for (QMdiSubWindow *sub : form->mdiArea()->subWindowList())
        if (sub->widget() == browser)
            form->mdiArea()->setActiveSubWindow(sub);
    QTest::qWait(20);
    // Once enabled, the browser can be brought to the front.
    EXPECT_EQ(form->mdiArea()->activeSubWindow()->widget(), browser.data());
}

TEST_F(MainWindowKeys, CommandKeysComeBeforeTheFocusedTextField)
{
    QLineEdit *edit = openChild(QStringLiteral("Calls and Actions"), &form->CallsActionsForm);
    // ValuesList1 is made visible but has no key, so Ctrl+V must reach only Paste.
    act("ValuesList1")->setVisible(true);   // as for a manager
    int *valuesList = countRuns("ValuesList1");
    int *addAction = countRuns("ActionsAddNew");
    int *zoomCalls = countRuns("CallsZoomView");
    showActive();
    edit->setFocus();
    form->MainActionListUpdate();

    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    edit->setText(QStringLiteral("abc"));
    // Ctrl+V runs EditPaste1, which pastes into the focused field after its text.
    QTest::keyClick(form.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("abcpasted"));
    EXPECT_EQ(*valuesList, 0);

    // Ctrl+A adds an action and Ctrl+Z zooms instead of selecting or undoing in the field.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A and Ctrl+Z run the commands instead of the field's select-all and undo, so the text
    // stays as it was and nothing is selected.
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(*addAction, 1);
    EXPECT_EQ(*zoomCalls, 1);
    EXPECT_EQ(edit->text(), QStringLiteral("abcpasted"));
    EXPECT_FALSE(edit->hasSelectedText());

    // With the command disabled the field has its key back.
    form->holdDisabled(act("ActionsAddNew"), edit);
    // The field itself holds the command disabled, so Ctrl+A now selects all of its text.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(*addAction, 1);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("abcpasted"));
}

TEST_F(MainWindowKeys, EditCommandsFollowTheFocusedField)
{
    QLineEdit *edit = openChild(QStringLiteral("People"));
    QLineEdit *readOnly = openChild(QStringLiteral("Find"));
    readOnly->setReadOnly(true);
    readOnly->setText(QStringLiteral("fixed"));
    showActive();

    edit->setFocus();
    edit->setText(QStringLiteral("one two"));
    edit->setSelection(0, 3);
    form->MainActionListUpdate();
    // Cut is enabled because the focused field is writable and has a selection; cutting moves
    // "one" to the clipboard.
    EXPECT_TRUE(act("EditCut1")->isEnabled());
    act("EditCut1")->trigger();
    EXPECT_EQ(edit->text(), QStringLiteral(" two"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("one"));

    form->activateChild(readOnly->parentWidget());
    readOnly->setFocus();
    readOnly->selectAll();
    form->MainActionListUpdate();
    // In a read-only field only Copy is enabled.
    EXPECT_TRUE(act("EditCopy1")->isEnabled());
    EXPECT_FALSE(act("EditCut1")->isEnabled());
    EXPECT_FALSE(act("EditPaste1")->isEnabled());
    act("EditPaste1")->trigger();   // even when triggered: a read-only field takes nothing
    form->execute(QStringLiteral("EditPaste1"));
    // Neither the trigger nor execute may paste into the read-only field.
    EXPECT_EQ(readOnly->text(), QStringLiteral("fixed"));
}

TEST_F(MainWindowChildren, WindowMenuListsTheOpenChildrenAndActivatesThem)
{
    openChild(QStringLiteral("Calls and Actions"), &form->CallsActionsForm);
    openChild(QStringLiteral("Tom & Jerry"), &form->PeopleForm);
    showActive();
    QMenu *menu = form->windowMenu();
    emit menu->aboutToShow();

    QStringList entries;
    QList<QAction *> items;
    // Skips the four arrangement items and the separator, so only the child entries remain.
    for (QAction *a : menu->actions().mid(5)) {   // after the four arrangement items and a bar
        entries << a->text() + (a->isChecked() ? QStringLiteral(" *") : QString());
        items << a;
    }
    // Entries are numbered with "&" accelerators, an "&" in a title is doubled, and the active
    // child is checked.
    EXPECT_EQ(entries, QStringList({"&1 Calls and Actions", "&2 Tom && Jerry *"}));
    ASSERT_EQ(items.size(), 2);
    items.first()->trigger();
    EXPECT_EQ(form->mdiArea()->currentSubWindow()->widget(), form->CallsActionsForm.data());

    form->CallsActionsForm->close();   // as its own Close button does
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The QPointer clears once the deferred deletion has run.
    EXPECT_TRUE(form->CallsActionsForm.isNull());
    QApplication::processEvents();
    EXPECT_EQ(form->mdiArea()->subWindowList().size(), 1) << "no empty frame left behind";
    emit menu->aboutToShow();
    // Five fixed items plus one entry for the remaining child.
    EXPECT_EQ(menu->actions().size(), 6);
    EXPECT_EQ(menu->actions().last()->text(), QStringLiteral("&1 Tom && Jerry"));
}

TEST_F(MainWindowChildren, SingleInstanceAndReleaseInOrder)
{
    int created = 0;
    auto make = [&] { ++created; return new QWidget; };
    QWidget *first = form->showSingleInstance(form->OrgForm, make);
    // A second call returns the existing window without calling make again.
    EXPECT_EQ(form->showSingleInstance(form->OrgForm, make), first);
    EXPECT_EQ(created, 1);

    QStringList destroyed;
    // track opens a child only where the pointer is null, so the Orgs window made above is reused.
    // It then records the name when the window is destroyed.
    auto track = [&](QPointer<QWidget> &ref, const QString &name) {
        if (!ref)
            openChild(name, &ref);
        QObject::connect(ref.data(), &QObject::destroyed, [&destroyed, name] { destroyed << name; });
    };
    track(form->OrgForm, QStringLiteral("Orgs"));
    track(form->CallsActionsForm, QStringLiteral("Browser"));
    track(form->CallForm, QStringLiteral("Call"));
    track(form->ValuesListForm, QStringLiteral("Values"));
    QPointer<QWidget> olderLiveCalls;
    track(olderLiveCalls, QStringLiteral("Older live calls"));

    form->ReleaseChildWindows();
    // The form's pointers are cleared at once, but nothing is destroyed until deferred deletes are
    // processed.
    EXPECT_TRUE(form->CallForm.isNull());
    EXPECT_TRUE(form->CallsActionsForm.isNull());
    EXPECT_TRUE(form->OrgForm.isNull());
    EXPECT_TRUE(destroyed.isEmpty()) << "released once the command has finished";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Deletion runs in the order Call, Browser, Orgs, Values, then other children such as the
    // older live-calls window.
    EXPECT_EQ(destroyed, QStringList({"Call", "Browser", "Orgs", "Values", "Older live calls"}));
    EXPECT_TRUE(form->mdiArea()->subWindowList().isEmpty());
}

TEST_F(MainWindowChildren, ArrangementCommandsPlaceTheChildren)
{
    form->show();
    openChild(QStringLiteral("A"));
    openChild(QStringLiteral("B"));
    QApplication::processEvents();
    const QRect area = form->mdiArea()->viewport()->rect();
    // Creation order keeps index 0 as A and 1 as B whatever is active.
    auto frames = [&] { return form->mdiArea()->subWindowList(QMdiArea::CreationOrder); };

    // Horizontal tiling gives full-width frames at different heights; vertical tiling gives
    // full-height frames at different x positions.
    act("WindowTileHorizontal1")->trigger();
    for (QMdiSubWindow *s : frames())
        EXPECT_EQ(s->width(), area.width());
    EXPECT_NE(frames()[0]->y(), frames()[1]->y());

    act("WindowTileVertical1")->trigger();
    for (QMdiSubWindow *s : frames())
        EXPECT_EQ(s->height(), area.height());
    EXPECT_NE(frames()[0]->x(), frames()[1]->x());

    frames()[0]->showMinimized();
    frames()[1]->showMinimized();
    // Minimised frames are lined up along the bottom of the area, left to right and touching.
    form->windowMenu()->actions().at(3)->trigger();   // "&Arrange Icons"
    for (QMdiSubWindow *s : frames())
        EXPECT_EQ(s->geometry().bottom(), area.bottom());
    EXPECT_EQ(frames()[0]->x(), area.left());
    EXPECT_EQ(frames()[1]->x(), frames()[0]->geometry().right() + 1);
}

// A window brought forward that has no control with the keyboard (the browser, opened while the
// login and the splash held the screen) gives it to its first control that takes the Tab key.
TEST_F(MainWindowChildren, ActivatedWindowTakesTheKeyboard)
{
    auto *w = new QWidget;
    auto *first = new QLineEdit(w);
    auto *second = new QLineEdit(w);
    auto *layout = new QVBoxLayout(w);
    layout->addWidget(new QLabel(QStringLiteral("Orgs"), w));
    layout->addWidget(first);
    layout->addWidget(second);
    form->addChild(w);
    showActive();
    // Clearing focus leaves the window with no focused control, as after the login and splash.
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    ASSERT_EQ(w->focusWidget(), nullptr);
    form->activateChild(w);
    // The label does not take Tab, so the first line edit gets the keyboard.
    EXPECT_EQ(QApplication::focusWidget(), first);
}

TEST_F(MainWindowChildren, RefreshTimerActsOnlyWhileTheBrowserIsActive)
{
    int *refreshed = countRuns("RefreshAll");
    QLineEdit *browserEdit = openChild(QStringLiteral("Calls and Actions"), &form->CallsActionsForm);
    openChild(QStringLiteral("People"));
    showActive();
    // The refresh timer runs every 600000 ms, ten minutes.
    EXPECT_EQ(form->refreshTimer()->interval(), 600000);
    EXPECT_TRUE(form->refreshTimer()->isActive());

    // Refresh runs only while the browser is the active child and enabled: not with People in
    // front, and not while an editor has the browser disabled.
    form->Timer1Timer();   // People is active
    EXPECT_EQ(*refreshed, 0);
    form->activateChild(browserEdit->parentWidget());
    form->Timer1Timer();
    EXPECT_EQ(*refreshed, 1);
    form->CallsActionsForm->setEnabled(false);   // an editor is adding a record
    form->Timer1Timer();
    EXPECT_EQ(*refreshed, 1);
}

} // namespace
