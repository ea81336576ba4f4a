/*
 * Connects the error signal of each data control found under a window to a single function that
 * shows the message as an error through the Prompter.
 */
#include "ControlErrors.h"

#include "DBCheck.h"
#include "DBEdit.h"
#include "DBGrid.h"
#include "DBLookupCombo.h"
#include "DBMemo.h"
#include "DBNavigator.h"
#include "Prompter.h"
#include "TDBDateTimePanel.h"

namespace ControlErrors {
namespace {

void show(const QString &message)
{
    Prompter::instance().message(message, Prompter::Kind::Error);
}

template <typename Control>
void connectEach(QWidget *window)
{
    // findChildren searches recursively but finds only controls present at the time of the call;
    // with the window as context object, the connections end when the window is destroyed.
    for (Control *control : window->findChildren<Control *>())
        QObject::connect(control, &Control::error, window, show);
}

} // namespace

void showThroughPrompter(QWidget *window)
{
    connectEach<DBEdit>(window);
    connectEach<DBMemo>(window);
    connectEach<DBLookupCombo>(window);
    connectEach<DBCheck>(window);
    connectEach<TDBDateTimePanel>(window);
    connectEach<DBGrid>(window);
    connectEach<DBNavigator>(window);
}

} // namespace ControlErrors
