/*
 * Binds the main window's calls and actions command names to handlers that open or reuse the calls
 * browser, the call and action editors and the search window. The handlers reach the forms through
 * the main window's pointers and qobject_cast, so a window that is not open reads as null.
 * installCallsCommands registers each entry of the command table with a handler that first asks
 * ProgramCallsContext for the context and does nothing while there is no data module. Opening an
 * editor to add a record disables the browser and holds named commands disabled while that editor
 * lives.
 */
#include "CallsCommands.h"

#include "CallsContext.h"
#include "DBNavigator.h"
#include "NavigationCommands.h"
#include "Prompter.h"
#include "TActionsForm.h"
#include "TCallForm.h"
#include "TDBDateTimePanel.h"
#include "TCallsActionsForm.h"
#include "TKELDStatusBar.h"
#include "TSearchAllCallsForm.h"
#include "TUrgencyForm.h"
#include "VellomarProgram.h"

#include <QAction>
#include <memory>

namespace {

TCallsActionsForm *browserOf(const TKELDMainMDIForm &main)
{
    return qobject_cast<TCallsActionsForm *>(main.CallsActionsForm.data());
}

TCallForm *callFormOf(const TKELDMainMDIForm &main)
{
    return qobject_cast<TCallForm *>(main.CallForm.data());
}

TActionsForm *actionsFormOf(const TKELDMainMDIForm &main)
{
    return qobject_cast<TActionsForm *>(main.ActionsForm.data());
}

// The editors ask the browser before closing a call or an action.
std::function<bool()> browserShowsCompleted(TKELDMainMDIForm &main)
{
    // The returned function may run after the main window is gone. The guarded pointer then reads
    // null and the answer is false, as it is when no browser is open.
    QPointer<TKELDMainMDIForm> frame(&main);
    return [frame] {
        TCallsActionsForm *browser = frame ? browserOf(*frame) : nullptr;
        return browser && browser->showCompleted();
    };
}

// While an editor adds a record the browser takes no input, so neither its buttons nor the
// refresh timer can move the datasets under the editor.
void disableBrowser(TKELDMainMDIForm &main)
{
    if (main.CallsActionsForm)
        main.CallsActionsForm->setEnabled(false);
}

void holdWhileOpen(TKELDMainMDIForm &main, QWidget *editor, std::initializer_list<const char *> commands)
{
    // Each named command is held disabled on behalf of editor; the editor's windowReleased lets go
    // of them.
    for (const char *name : commands)
        main.holdDisabled(main.action(QLatin1String(name)), editor);
}

} // namespace

namespace CallsCommands {

void CallsActions1Execute(const CallsContext &ctx)
{
    // This is assigned on every run, so the main window's question always goes through a guarded
    // pointer to whichever browser is current.
    ctx.main.browserShowsCompleted = browserShowsCompleted(ctx.main);
    ctx.main.showSingleInstance(ctx.main.CallsActionsForm,
                                [&ctx]() -> QWidget * { return new TCallsActionsForm(ctx); });
}

void CallsAddNewExecute(const CallsContext &ctx)
{
    TKELDMainMDIForm &main = ctx.main;
    // An open editor is reused: it comes to the front and starts a new row. The commands held when
    // it was created stay held.
    if (TCallForm *open = callFormOf(main)) {
        main.activateChild(open);
        open->DBNavigator1->doAction(DBNavigator::Insert);
        open->prepareAddMode();
        disableBrowser(main);
        return;
    }
    auto editor = std::make_unique<TCallForm>(ctx);
    editor->browserShowsCompleted = browserShowsCompleted(main);
    editor->DBNavigator1->doAction(DBNavigator::Insert);
    editor->prepareAddMode();
    disableBrowser(main);
    // While a new call is being entered, adding an action, zooming an action and opening
    // organisations are disabled.
    holdWhileOpen(main, editor.get(), {"ActionsAddNew", "ActionsZoomView", "OrgsPeople1"});
    // The pointer is set before addChild takes the window. release hands ownership to the main
    // window, so the unique_ptr frees the editor only if a step before this throws.
    main.CallForm = editor.get();
    main.addChild(editor.release());
}

void ActionsAddNewExecute(const CallsContext &ctx)
{
    TKELDMainMDIForm &main = ctx.main;
    // An action needs a call: with no current call, nothing opens and the user is told.
    if (ctx.dm.CallsByOrgIDADOQuery->isEmpty()) {
        Prompter::instance().message(QObject::tr("Add a Call before adding an Action"));
        return;
    }
    if (TActionsForm *open = actionsFormOf(main)) {
        main.activateChild(open);
        open->DBNavigator1->doAction(DBNavigator::Insert);
        open->prepareAddMode();
        disableBrowser(main);
        return;
    }
    auto editor = std::make_unique<TActionsForm>(ctx);
    editor->browserShowsCompleted = browserShowsCompleted(main);
    // The editor counts as open from here on: a new action's OrgID resets its contact chooser.
    main.ActionsForm = editor.get();
    editor->DBNavigator1->doAction(DBNavigator::Insert);
    editor->prepareAddMode();
    // While an action is being entered, only adding a call is held disabled.
    holdWhileOpen(main, editor.get(), {"CallsAddNew"});
    disableBrowser(main);
    main.addChild(editor.release());
}

void CallsZoomViewExecute(const CallsContext &ctx)
{
    TKELDMainMDIForm &main = ctx.main;
    // With no current call there is nothing to view, and the command does nothing.
    if (ctx.dm.CallsByOrgIDADOQuery->isEmpty())
        return;
    // The factory puts a new editor into view mode. An editor that is already open is brought
    // forward without that call and keeps its current mode.
    main.showSingleInstance(main.CallForm, [&]() -> QWidget * {
        auto editor = std::make_unique<TCallForm>(ctx);
        editor->browserShowsCompleted = browserShowsCompleted(main);
        editor->prepareViewMode();
        return editor.release();
    });
}

void ActionsZoomViewExecute(const CallsContext &ctx)
{
    TKELDMainMDIForm &main = ctx.main;
    if (ctx.dm.ActionsByCallIDADOQuery->isEmpty())
        return;
    main.showSingleInstance(main.ActionsForm, [&]() -> QWidget * {
        auto editor = std::make_unique<TActionsForm>(ctx);
        editor->browserShowsCompleted = browserShowsCompleted(main);
        editor->prepareViewMode();
        return editor.release();
    });
}

void SearchAllCallsExecute(const CallsContext &ctx)
{
    QWidget *window = ctx.main.showSingleInstance(
        ctx.main.SearchAllCallsForm, [&ctx]() -> QWidget * { return new TSearchAllCallsForm(ctx); });
    // The search box gets focus both for a new window and for one that was already open.
    if (auto *search = qobject_cast<TSearchAllCallsForm *>(window))
        search->focusSearchBox();
}

std::span<const Command> commands()
{
    // The table is a function-local static: it is built once, and the span returned stays valid
    // for the life of the program. The lambda entries capture nothing, so they convert to the
    // plain function pointer run.
    static const Command table[] = {
        {"CallsActions1", CallsActions1Execute},
        {"CallsAddNew", CallsAddNewExecute},
        {"ActionsAddNew", ActionsAddNewExecute},
        {"CallsZoomView", CallsZoomViewExecute},
        {"ActionsZoomView", ActionsZoomViewExecute},
        {"RefreshAll",
         [](const CallsContext &ctx) {
             NavigationCommands::RefreshAll(ctx.dm, qobject_cast<TKELDStatusBar *>(ctx.main.statusBar()));
         }},
        {"UrgencyFormOpen", [](const CallsContext &ctx) { UrgencyFormOpenExecute(ctx.main, ctx.dm); }},
        {"FindCallByCallID", [](const CallsContext &ctx) { NavigationCommands::FindCallByCallID(ctx.dm); }},
        {"SearchAllCalls", SearchAllCallsExecute},
    };
    return table;
}

OptionsSetupHooks optionsHooks(const CallsContext &ctx)
{
    // The hooks keep only a guarded pointer to the main window. A hook called after the window is
    // gone, or while its own calls window is not open, does nothing.
    QPointer<TKELDMainMDIForm> frame(&ctx.main);
    OptionsSetupHooks hooks;
    hooks.browserDisplayChanged = [frame] {
        if (TCallsActionsForm *b = frame ? browserOf(*frame) : nullptr)
            b->applyInvertGrids(frame->InvertGrids());
    };
    hooks.dueDateDurationChanged = [frame](double days) {
        if (TCallForm *c = frame ? callFormOf(*frame) : nullptr)
            c->DueDateDBDateTimePanel->SetDefaultOffset(days);
    };
    return hooks;
}


} // namespace CallsCommands

namespace {

// The calls windows' context of the running program. The data module exists only once the user
// has logged in: until then there is none and the commands do nothing. The windows keep a copy
// of the context; everything it refers to outlives them.
class ProgramCallsContext : public QObject
{
public:
    // It is parented to the program, so the raw pointer the command handlers keep stays valid as
    // long as the program object.
    explicit ProgramCallsContext(VellomarProgram &program) : QObject(&program), m_program(program) {}

    const CallsContext *get()
    {
        TDataModule1 *dm = m_program.dataModule();
        if (!dm)
            return nullptr;
        // A context is built on first use and built again whenever the program's data module is a
        // different object from the one the held context refers to. The previous context is then
        // destroyed.
        if (!m_context || &m_context->dm != dm)
            m_context = std::make_unique<CallsContext>(
                CallsContext{m_program.form(), *dm, m_program.constants(), m_program.parameters()});
        return m_context.get();
    }

private:
    VellomarProgram &m_program;
    std::unique_ptr<CallsContext> m_context;
};

} // namespace

void installCallsCommands(VellomarProgram &program)
{
    TKELDMainMDIForm &form = program.form();
    auto *context = new ProgramCallsContext(program);
    for (const CallsCommands::Command &command : CallsCommands::commands())
        form.setCommandHandler(QLatin1String(command.name), [context, run = command.run] {
            if (const CallsContext *ctx = context->get())
                run(*ctx);
        });
    // The options reach the open calls windows.
    form.setCommandHandler(QStringLiteral("OptionsSetup"), [context, &program] {
        // The options dialog works on the data module's scratch query and the program's
        // parameters. The hooks pass the changes on to the calls windows that are open.
        if (const CallsContext *ctx = context->get())
            OptionsSetupExecute(&program.form(), *ctx->dm.ADOQuery1, program.parameters(),
                                CallsCommands::optionsHooks(*ctx));
    });
}
