/*
 * Supplies the shell's SQL statements, one at a time and as a single named list.
 */
#include "ShellStatements.h"

namespace ShellStatements {

QString systemParameters() { return QStringLiteral("SELECT * FROM tblSysParms"); }

NamedStatements all()
{
    return {{QStringLiteral("system parameters"), systemParameters()}};
}

} // namespace ShellStatements
