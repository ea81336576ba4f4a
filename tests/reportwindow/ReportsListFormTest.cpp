/*
 * Checks the Reports window, TReportsListForm, over the seeded tblReport table: the read-only list
 * of ListName values, the tool bar's order and hints, the ways of running the current row's
 * report, and what happens when a row names no report or its query fails. The fixture's SetUp
 * gives the form the fake definitions from ReportWindowTest, a fixed date range, and preview and
 * print hooks that only record the title, so each run leaves its trace in shown and in
 * log.classNames instead of opening a window. The last test opens the window through
 * ListReportsExecute inside a main MDI window.
 */
#include "AppSettings.h"
#include "DataSource.h"
#include "DBGrid.h"
#include "ReportWindowFixture.h"
#include "TKELDMainMDIForm.h"
#include "TReportsListForm.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

// The Reports window over the seeded tblReport, its runs recorded instead of shown.
class ReportsListFormTest : public ReportWindowTest
{
protected:
    void SetUp() override
    {
        ReportWindowTest::SetUp();
        form = std::make_unique<TReportsListForm>(*e, fakes());
        // A fixed range answers the range prompt, so date-range reports run without a dialog.
        form->Services.promptRange = [] {
            return ReportRunParameters::range(QDateTime(QDate(2004, 1, 1), QTime(0, 1)),
                                              QDateTime(QDate(2004, 1, 31), QTime(23, 59)));
        };
        // The hooks record the kind of output and the title the run gave the heading.
        form->Services.preview = [this](const ReportRenderer &r, Dataset &) { shown << "preview " + r.heading().title; };
        form->Services.print = [this](const ReportRenderer &r, Dataset &) { shown << "print " + r.heading().title; };
    }

    // Makes the row with that ListName current.
    void select(const QString &listName)
    {
        // locate moves the table's current row, which is the row that the buttons, Return and
        // double click act on; if the name is not found, the test fails.
        ASSERT_TRUE(form->ReportADOTable->locate(QStringLiteral("ListName"), listName));
    }

    QStringList listed() const
    {
        QStringList names;
        auto *model = form->DBGrid1->model();
        // Reads the display text of column 0 for every row, in model order.
        for (int r = 0; r < model->rowCount(); ++r)
            names << model->index(r, 0).data().toString();
        return names;
    }

    std::unique_ptr<TReportsListForm> form;
    QStringList shown;
};

TEST_F(ReportsListFormTest, ListsTheListNamesInTableOrderReadOnly)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Reports"));
    EXPECT_EQ(listed(), QStringList({"Calls By Status in Date Range",
                                     "Calls By Organisation in Date Range",
                                     "Turnaround of Closed Calls", "Live Calls By Input Date",
                                     "Live Calls By Owner", "Calls and Actions in Date Range",
                                     "Overall Call Statistics", "Monthly Call Statistics",
                                     "Call By ID", "Call Trends"}));
    auto *model = form->DBGrid1->model();
    EXPECT_EQ(model->columnCount(), 1);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("ListName"));
    // The single column's cells must not be editable.
    EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
}

TEST_F(ReportsListFormTest, ToolBarPrintPreviewThenCloseAtTheRightEnd)
{
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const QList<QToolButton *> buttons{form->ToolButton1, form->PreViewToolButton,
                                       form->CloseToolButton};
    const QStringList hints{"Print", "Preview/Print", "Close"};
    for (int i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i]->toolTip(), hints[i]);
        EXPECT_EQ(buttons[i]->accessibleName(), hints[i]);
    }
    EXPECT_LT(form->ToolButton1->x(), form->PreViewToolButton->x());
    EXPECT_LT(form->PreViewToolButton->x(), form->CloseToolButton->x());
    // Measures, in tool bar coordinates, the distance from the tool bar's inner right edge to the
    // right edge of Close.
    auto gapAtRight = [&] {
        const QToolButton *close = form->CloseToolButton;
        return form->ToolBar1->contentsRect().right() -
               close->mapTo(form->ToolBar1, QPoint(close->width() - 1, 0)).x();
    };
    const int rightGap = gapAtRight();
    EXPECT_LE(rightGap, 12) << "Close sits at the right end";
    // A wider window must leave the same gap, so Close has to keep to the right end and not stay
    // at its old x position.
    form->resize(form->width() + 100, form->height());
    QApplication::processEvents();
    EXPECT_EQ(gapAtRight(), rightGap) << "and stays there when the window widens";
}

TEST_F(ReportsListFormTest, ButtonsKeysAndDoubleClickRunTheCurrentRowsReport)
{
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    select(QStringLiteral("Live Calls By Input Date"));
    form->ToolButton1->click();
    form->PreViewToolButton->click();
    select(QStringLiteral("Calls By Organisation in Date Range"));
    QTest::keyClick(form->DBGrid1, Qt::Key_Return);
    select(QStringLiteral("Calls By Status in Date Range"));
    // The grid cell for the table's current row, whose centre the mouse clicks hit.
    const QModelIndex current = form->DBGrid1->model()->index(form->ReportADOTable->currentIndex(), 0);
    // A double click as the system delivers it: a click, then the second press as a double click.
    const QPoint at = form->DBGrid1->visualRect(current).center();
    // A plain click followed by a double click repeats the presses of a real double click, and
    // only one run is expected from them.
    QTest::mouseClick(form->DBGrid1->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(form->DBGrid1->viewport(), Qt::LeftButton, {}, at);
    // Only the organisation report retitles the fake definition, while the other runs keep its
    // "Fake Report" title. Both date-range rows ask for TQuickReport1.
    EXPECT_EQ(shown, QStringList({"print Fake Report", "preview Fake Report",
                                  "preview Calls By Organisation in Date Range",
                                  "preview Fake Report"}));
    EXPECT_EQ(log.classNames, QStringList({"TQRLiveCallsByDate", "TQRLiveCallsByDate",
                                           "TQuickReport1", "TQuickReport1"}));
}

TEST_F(ReportsListFormTest, ARowNamingNoReportDoesNothing)
{
    // Lower-casing the key means this row's ReportName no longer matches a report, and the form is
    // made again after the change.
    e->execute(QStringLiteral("UPDATE tblReport SET ReportName = 'callstat' WHERE ReportName = 'CallStat'"));
    form = std::make_unique<TReportsListForm>(*e, fakes());
    form->Services.preview = [this](const ReportRenderer &, Dataset &) { shown << "preview"; };
    select(QStringLiteral("Calls By Status in Date Range"));
    // Neither RunReport nor the Preview button makes a definition, calls a hook or shows a message
    // for such a row.
    EXPECT_EQ(form->RunReport(true), ReportRun::Outcome::NotAReport);
    form->PreViewToolButton->click();
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(log.classNames.isEmpty());
    EXPECT_TRUE(prompter->messages.isEmpty());
}

TEST_F(ReportsListFormTest, AnOpenErrorShowsTheEngineTextAndTheWindowStays)
{
    // The design query names a table that does not exist, so opening the data fails.
    form = std::make_unique<TReportsListForm>(
        *e, fakes(QStringLiteral("SELECT tblCall.CallID FROM tblNoSuchTable")));
    form->Services.promptRange = [] {
        return ReportRunParameters::range(QDateTime(QDate(2004, 1, 1), QTime(0, 1)),
                                          QDateTime(QDate(2004, 1, 31), QTime(23, 59)));
    };
    form->show();
    form->PreViewToolButton->click();
    ASSERT_EQ(prompter->messages.size(), 1);
    EXPECT_TRUE(prompter->messages[0].text.contains(QStringLiteral("tblNoSuchTable"), Qt::CaseInsensitive))
        << prompter->messages[0].text.toStdString();
    // No override cursor may be left set after the error.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(ReportsListFormTest, EscClosesFromAnywhereInTheWindow)
{
    // The window is moved from the unique_ptr to a QPointer and set to delete on close, so it owns
    // itself and the QPointer turns null once it has been deleted.
    QPointer<TReportsListForm> window = form.release();
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->DBGrid1->setFocus();
    QTest::keyClick(window->DBGrid1, Qt::Key_Escape);
    // Deletion on close is posted, so deferred deletes are run here before the check.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(ReportsListFormTest, ListReportsOpensOneFixedWindowCentredInTheMainWindow)
{
    QTemporaryDir settings;
    // Settings go to a temporary file for this test, and the store is cleared again at the end.
    AppSettings::setStoreFile(settings.filePath(QStringLiteral("settings.ini")));
    // The fixture's own form is dropped, so only the one opened through the main window exists.
    form.reset();
    {
        TKELDMainMDIForm main;
        main.resize(1000, 700);
        main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
        ListReportsExecute(main, *e, fakes());
        QPointer<QWidget> first = main.ReportsListForm;
        ASSERT_TRUE(qobject_cast<TReportsListForm *>(first));
        auto *frame = qobject_cast<QMdiSubWindow *>(first->parentWidget());
        ASSERT_NE(frame, nullptr);
        // Equal minimum and maximum sizes leave the frame no way to be resized.
        EXPECT_EQ(frame->minimumSize(), frame->maximumSize()) << "no sizing border";
        const QPoint areaCentre = main.mdiArea()->viewport()->rect().center();
        // The frame's centre must lie within 2 pixels (Manhattan distance) of the MDI viewport's
        // centre.
        EXPECT_LE((frame->geometry().center() - areaCentre).manhattanLength(), 2);

        // Moving the frame and then opening again separates placing the window again from just
        // raising it.
        frame->move(0, 0);
        ListReportsExecute(main, *e, fakes());
        EXPECT_EQ(main.ReportsListForm, first);
        EXPECT_EQ(main.mdiArea()->subWindowList().size(), 1);
        EXPECT_EQ(frame->pos(), QPoint(0, 0)) << "brought to the front, not placed again";
    }
    AppSettings::setStoreFile(QString());
}

} // namespace
