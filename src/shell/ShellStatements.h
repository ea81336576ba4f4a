#pragma once

#include "NamedStatement.h"

#include <QString>

// The statements the shell sends itself.
namespace ShellStatements {

QString systemParameters();   // the site-wide options, read and written through ADOQuery1

NamedStatements all();

} // namespace ShellStatements
