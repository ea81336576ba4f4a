#pragma once

#include "DeskFixture.h"
#include "DirectoryContext.h"

// The directory windows over the seeded desk.
class DirectoryFixture : public DeskFixture
{
protected:
    DirectoryContext ctx() { return {*main, *dm, constants}; }
};
