#pragma once

#include "CallsContext.h"
#include "DeskFixture.h"

// The calls windows over the seeded desk.
class CallsFixture : public DeskFixture
{
protected:
    CallsContext ctx() { return {*main, *dm, constants, parameters}; }
};
