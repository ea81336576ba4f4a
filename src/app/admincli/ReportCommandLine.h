#pragma once

#include "AdminCommandLine.h"

// vellomar-admin with its report command: one of the program's reports written to a PDF or CSV
// file. Laying out pages needs fonts, so this one lives in the report module, which links Qt's
// graphical library and runs under a QGuiApplication (the offscreen platform, no display);
// every other command runs in the plain command line.
class ReportCommandLine : public AdminCommandLine
{
public:
    using AdminCommandLine::AdminCommandLine;

protected:
    int report(AdminArguments &p) override;
};
