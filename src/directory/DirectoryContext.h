#pragma once

#include "LoadedConstants.h"
#include "SessionState.h"
#include "TDataModule1.h"
#include "TKELDMainMDIForm.h"

// What the organisations, people, find, values-list and live-calls windows work with: the main
// window (its commands, child-window references, hooks and session), the shared datasets and the
// constants loaded at start-up, which the Values List window works out again after a default
// changed. The referenced objects outlive every window that holds this.
struct DirectoryContext
{
    TKELDMainMDIForm &main;
    TDataModule1 &dm;
    LoadedConstants &constants;

    const SessionState &session() const { return main.Session; }
    // The database is open read-only (an archive).
    bool archive() const { return main.isReadOnly && main.isReadOnly(); }
};
