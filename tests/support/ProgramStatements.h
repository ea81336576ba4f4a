#pragma once

#include "NamedStatement.h"

// Every statement the program sends, as the libraries that own them list them: the shared
// datasets, the shell, the calls and directory windows and the reports.
NamedStatements programStatements();

// The listed statement of that name; a test failure and an empty text when there is none.
QString programStatement(const QString &name);
