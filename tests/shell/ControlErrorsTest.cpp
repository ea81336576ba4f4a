/*
 * Checks that ControlErrors::showThroughPrompter, called once on a window, routes the error signal
 * of each kind of data control beneath it, at any depth, to the installed prompter. Each error
 * arrives as exactly one Error message carrying the control's own text.
 */
#include "BandedGrid.h"
#include "ControlErrors.h"
#include "DBCheck.h"
#include "DBEdit.h"
#include "DBLookupCombo.h"
#include "DBMemo.h"
#include "DBNavigator.h"
#include "Prompter.h"
#include "TDBDateTimePanel.h"
#include "TDBGridPlus.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

class ControlErrorsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto scripted = std::make_unique<ScriptedPrompter>();
        prompter = scripted.get();
        Prompter::install(std::move(scripted));
    }
    // Installing nullptr removes the scripted prompter so no later test reports into it.
    void TearDown() override { Prompter::install(nullptr); }

    ScriptedPrompter *prompter = nullptr;
};

// Whatever kind of data control fails, and however deep in the window it sits, the user sees
// its message once, as an error.
TEST_F(ControlErrorsTest, EveryDataControlOfTheWindowIsShownOnceAsAnError)
{
    QWidget window;
    // Controls sit at three depths: on the window, on a page, and on a panel inside the page.
    auto *page = new QWidget(&window);
    auto *panel = new QWidget(page);
    const QList<QWidget *> controls = {
        new DBEdit(&window),       new DBMemo(panel),   new DBLookupCombo(page),
        new DBCheck(panel),        new TDBDateTimePanel(panel), new DBNavigator(&window),
        new TDBGridPlus(page),     new BandedGrid(panel),
    };
    // Called after all controls exist, since the test checks each of them.
    ControlErrors::showThroughPrompter(&window);

    for (QWidget *control : controls) {
        const QString kind = QString::fromLatin1(control->metaObject()->className());
        SCOPED_TRACE(kind.toStdString());
        prompter->messages.clear();
        const QString message = QStringLiteral("refused in ") + kind;
        // The error is raised by name with a QString argument. The assertion fails if a control
        // has no invokable "error" taking one.
        ASSERT_TRUE(QMetaObject::invokeMethod(control, "error", Q_ARG(QString, message)));
        // A single message shows the error was not reported twice through nested parents.
        ASSERT_EQ(prompter->messages.size(), 1);
        EXPECT_EQ(prompter->messages.first().kind, Prompter::Kind::Error);
        EXPECT_EQ(prompter->messages.first().text, message);
    }
}

} // namespace
