#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The small pieces of PDF syntax the writer is made of.
namespace PdfSyntax {

// A number as the content of a page writes it: at most three decimals (a thousandth of a point),
// no exponent, no trailing zeros.
void appendNumber(QByteArray &out, double value);
QByteArray number(double value);
// Four hexadecimal digits (a glyph's code in a string of codes).
void appendHex4(QByteArray &out, quint16 value);
// Four hexadecimal digits each.
void appendHex4(QByteArray &out, const quint16 *values, size_t count);
// A text string: printable ASCII in parentheses, anything else as UTF-16 in hexadecimal.
QByteArray textString(const QString &text);
// A name's characters: letters, digits and '-' kept, anything else left out.
QByteArray nameChars(const QString &text);
// A date as the document information writes it (D:YYYYMMDDHHmmSS+HH'mm').
QByteArray date(const QDateTime &when);

} // namespace PdfSyntax
