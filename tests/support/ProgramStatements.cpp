/*
 * Concatenates the statement lists of the shell, shared datasets, calls, directory and report
 * libraries, and finds one by name for tests.
 */
#include "ProgramStatements.h"

#include "CallsStatements.h"
#include "DataModuleStatements.h"
#include "DirectoryStatements.h"
#include "ReportStatements.h"
#include "ShellStatements.h"

#include <gtest/gtest.h>

NamedStatements programStatements()
{
    return ShellStatements::all() + DataModuleStatements::all() + CallsStatements::all() +
           DirectoryStatements::all() + ReportStatements::all();
}

QString programStatement(const QString &name)
{
    // A linear scan that stops at the first match, so on a duplicate name the earlier library in
    // the concatenation wins.
    for (const NamedStatement &s : programStatements())
        if (s.name == name)
            return s.sql;
    ADD_FAILURE() << "no statement " << name.toStdString();
    return {};
}
