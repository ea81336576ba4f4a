#pragma once

// vellomar-admin's report command lives in a module of its own, loaded only when a report is
// asked for: laying out pages needs Qt's graphical library (fonts), which a server may not have,
// and every other command runs without it.
namespace AdminReportModule {

// The module's file name and the C entry point it exports: int entry(int argc, char **argv),
// the whole run of vellomar-admin with those arguments, exit code returned.
inline constexpr const char *kFileName = "libvellomar-admin-reports.so";
inline constexpr const char *kEntry = "vellomarAdminReportMain";

// Finds the module beside the program (a build tree) or in the installation's library folder,
// loads it and runs the arguments through it. When it cannot be loaded (the module or one of
// the libraries it needs is missing), says so on standard error and returns 1.
int run(int argc, char **argv);

} // namespace AdminReportModule
