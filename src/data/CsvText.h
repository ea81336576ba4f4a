#pragma once

#include <QString>
#include <QStringList>

// Comma-separated values: a line of captions, then one line per row, each line ended by CR LF.
// A field holding a comma, a double quote, a CR or an LF is put in double quotes, its double
// quotes doubled. The reports' CSV files and the command line's listings write them alike.
namespace CsvText {

QString line(const QStringList &fields);
void appendLine(QString &out, const QStringList &fields);
// One field, quoted as above when it needs to be.
void appendField(QString &line, const QString &value);

} // namespace CsvText
