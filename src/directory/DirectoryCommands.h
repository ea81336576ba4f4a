#pragma once

#include <functional>
#include <span>

struct DirectoryContext;
class TKELDMainMDIForm;
class VellomarProgram;

// The main window's commands of the directory windows, and the main window's hooks through which
// other windows reach them: the find window over a data source, the zooms into the People and
// Organisations windows, the values-list category.
namespace DirectoryCommands {

// "Organisations && People", "People", "Values List": bring the window to the front, or open it.
void OrgsPeople1Execute(const DirectoryContext &ctx);
void People1Execute(const DirectoryContext &ctx);
void ValuesList1Execute(const DirectoryContext &ctx);
// "Find": the person-or-phone find window, kept on top.
void Find1Execute(const DirectoryContext &ctx);
// "Show Live Calls by Person": a new window each time; the main window refers to the newest.
void LiveCallsByUserExecute(const DirectoryContext &ctx);

struct Command
{
    const char *name;
    void (*run)(const DirectoryContext &ctx);
};
std::span<const Command> commands();

// Fills in the main window's directory hooks. The find window opens over the context given at
// the time (none before the user has logged in: nothing opens).
void wireMainWindowHooks(TKELDMainMDIForm &main, std::function<const DirectoryContext *()> context);

} // namespace DirectoryCommands

// Gives the main window's directory commands their work.
void installDirectoryCommands(VellomarProgram &program);
