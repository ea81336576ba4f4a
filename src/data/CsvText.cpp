#include "CsvText.h"

#include <algorithm>

namespace CsvText {

// The field as it goes into a line: in double quotes, its double quotes doubled, when it holds
// a comma, a double quote, a CR or an LF.
void appendField(QString &line, const QString &value)
{
    const bool quote = std::any_of(value.begin(), value.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return u == u',' || u == u'"' || u == u'\r' || u == u'\n';
    });
    if (!quote) {
        line += value;
        return;
    }
    line += u'"';
    for (QChar c : value) {
        if (c == u'"')
            line += u'"';
        line += c;
    }
    line += u'"';
}

void appendLine(QString &out, const QStringList &fields)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += u',';
        appendField(out, fields[i]);
    }
    out += QStringLiteral("\r\n");
}

QString line(const QStringList &fields)
{
    QString out;
    appendLine(out, fields);
    return out;
}

} // namespace CsvText
