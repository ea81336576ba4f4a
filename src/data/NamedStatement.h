#pragma once

#include <QList>
#include <QString>

// A statement the program sends, as its owner builds it, under a short readable name ("calls
// of an organisation", "Turnaround report"). Each library lists the statements its windows,
// datasets and reports use (DataModuleStatements::all(), CallsStatements::all() ...), built by
// the same functions the windows call, so that tests run exactly what the program runs.
struct NamedStatement
{
    QString name;
    QString sql;   // Jet dialect, complete; a statement built from pieces with sample values
};

using NamedStatements = QList<NamedStatement>;
