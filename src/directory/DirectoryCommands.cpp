/*
 * Connects the main window's directory commands and hooks to the organisations, people,
 * values-list, find and live-calls windows. Each command and hook reaches its window through a
 * DirectoryContext. Before login the context getter returns null, and every command and the find
 * hook then do nothing. installDirectoryCommands registers one handler per entry of the command
 * table and fills the hooks. Both fetch the context again at each call, so they follow the data
 * module of the current login.
 */
#include "DirectoryCommands.h"

#include "DirectoryContext.h"
#include "TFindForm.h"
#include "TFindOrgForm.h"
#include "TLiveCallsByUserForm.h"
#include "TOrgForm.h"
#include "TPeopleForm.h"
#include "TValuesListForm.h"
#include "VellomarProgram.h"

#include <functional>
#include <memory>

namespace DirectoryCommands {

void OrgsPeople1Execute(const DirectoryContext &ctx)
{
    ctx.main.showSingleInstance(ctx.main.OrgForm, [&ctx]() -> QWidget * { return new TOrgForm(ctx); });
}

void People1Execute(const DirectoryContext &ctx)
{
    ctx.main.showSingleInstance(ctx.main.PeopleForm, [&ctx]() -> QWidget * { return new TPeopleForm(ctx); });
}

void ValuesList1Execute(const DirectoryContext &ctx)
{
    ctx.main.showSingleInstance(ctx.main.ValuesListForm,
                                [&ctx]() -> QWidget * { return new TValuesListForm(ctx); });
}

void Find1Execute(const DirectoryContext &ctx)
{
    showFindForm(ctx);
}

// Nothing here closes or replaces the earlier window, so several can be open at once.
void LiveCallsByUserExecute(const DirectoryContext &ctx)
{
    auto *window = new TLiveCallsByUserForm(ctx);
    ctx.main.LiveCallsByUserForm = window;
    ctx.main.addChild(window);
}

// The table is a function-local static, so the returned span stays valid for the whole run and
// every call sees the same entries.
std::span<const Command> commands()
{
    static const Command table[] = {
        {"OrgsPeople1", OrgsPeople1Execute},
        {"People1", People1Execute},
        {"ValuesList1", ValuesList1Execute},
        {"Find1", Find1Execute},
        {"LiveCallsByUser", LiveCallsByUserExecute},
    };
    return table;
}

// Each locate or start hook answers false when the window it is given is not of the expected type,
// since qobject_cast then yields null.
void wireMainWindowHooks(TKELDMainMDIForm &main, std::function<const DirectoryContext *()> context)
{
    // The context is asked for at each find, not when the hooks are wired, so a find before login
    // opens nothing.
    main.findInDataSource = [context](QWidget *, DataSource &source) {
        if (const DirectoryContext *ctx = context())
            showFindOrgForm(*ctx, source);
    };
    main.locatePerson = [](QWidget *window, int personId) {
        auto *people = qobject_cast<TPeopleForm *>(window);
        return people && people->locatePerson(personId);
    };
    main.locateFirstPersonOfOrganisation = [](QWidget *window, int orgId) {
        auto *people = qobject_cast<TPeopleForm *>(window);
        return people && people->locateFirstPersonOfOrganisation(orgId);
    };
    main.startPersonInOrganisation = [](QWidget *window, int orgId) {
        auto *people = qobject_cast<TPeopleForm *>(window);
        return people && people->startPersonInOrganisation(orgId);
    };
    main.locateOrganisation = [](QWidget *window, int orgId) {
        auto *orgs = qobject_cast<TOrgForm *>(window);
        return orgs && orgs->locateOrganisation(orgId);
    };
    main.locateValueCategory = [](QWidget *window, const QString &category) {
        if (auto *values = qobject_cast<TValuesListForm *>(window))
            values->locateCategory(category);
    };
}

} // namespace DirectoryCommands

namespace {

// The directory windows' context of the running program: there is none until the user has
// logged in (the data module exists from then on), and the commands do nothing meanwhile.
class ProgramDirectoryContext : public QObject
{
public:
    explicit ProgramDirectoryContext(VellomarProgram &program) : QObject(&program), m_program(program) {}

    // Rebuilds the context whenever the data module it refers to is not the current one. It holds
    // references, so an older context would keep pointing at the data module it was built with.
    const DirectoryContext *get()
    {
        TDataModule1 *dm = m_program.dataModule();
        if (!dm)
            return nullptr;
        if (!m_context || &m_context->dm != dm) {
            m_context = std::make_unique<DirectoryContext>(
                DirectoryContext{m_program.form(), *dm, m_program.constants()});
        }
        return m_context.get();
    }

private:
    VellomarProgram &m_program;
    std::unique_ptr<DirectoryContext> m_context;
};

} // namespace

void installDirectoryCommands(VellomarProgram &program)
{
    TKELDMainMDIForm &form = program.form();
    // Parented to the program, so Qt deletes it with the program; the handlers below keep its raw
    // pointer.
    auto *context = new ProgramDirectoryContext(program);
    for (const DirectoryCommands::Command &command : DirectoryCommands::commands())
        form.setCommandHandler(QLatin1String(command.name), [context, run = command.run] {
            if (const DirectoryContext *ctx = context->get())
                run(*ctx);
        });
    DirectoryCommands::wireMainWindowHooks(form, [context] { return context->get(); });
}
