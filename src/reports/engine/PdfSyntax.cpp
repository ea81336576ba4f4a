/*
 * Builds the pieces of PDF syntax as bytes: numbers, hexadecimal codes, text strings, names and
 * dates. The append functions write into the caller's buffer through grow(), which resizes it once
 * and fills in the bytes directly.
 */
#include "PdfSyntax.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace PdfSyntax {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Room for `count` more bytes at the end of `out`: appending through QByteArray's own calls
// costs more than the few bytes each of them adds.
char *grow(QByteArray &out, qsizetype count)
{
    const qsizetype size = out.size();
    // Doubling the capacity keeps repeated small appends from reallocating each time.
    if (out.capacity() < size + count)
        out.reserve(std::max(2 * out.capacity(), size + count));
    out.resize(size + count);
    return out.data() + size;
}

void putHex4(char *at, quint16 value)
{
    at[0] = kHexDigits[(value >> 12) & 0xF];
    at[1] = kHexDigits[(value >> 8) & 0xF];
    at[2] = kHexDigits[(value >> 4) & 0xF];
    at[3] = kHexDigits[value & 0xF];
}

} // namespace

void appendNumber(QByteArray &out, double value)
{
    const double rounded = std::round(value * 1000.0) / 1000.0;
    // Values that round to zero, negative ones included, print as "0" and never as "-0"; NaN and
    // infinities also print as "0".
    if (!std::isfinite(rounded) || rounded == 0) {
        *grow(out, 1) = '0';
        return;
    }
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, 3);
    if (error != std::errc()) {
        out += '0';
        return;
    }
    // Fixed notation with three decimals gives "1.500" and "2.000"; trimming makes them "1.5" and
    // "2". A nonzero rounded value always keeps a nonzero digit, so trimming stops there.
    while (end[-1] == '0')
        --end;
    if (end[-1] == '.')
        --end;
    std::memcpy(grow(out, end - buffer), buffer, size_t(end - buffer));
}

QByteArray number(double value)
{
    QByteArray out;
    appendNumber(out, value);
    return out;
}

void appendHex4(QByteArray &out, quint16 value) { putHex4(grow(out, 4), value); }

void appendHex4(QByteArray &out, const quint16 *values, size_t count)
{
    char *at = grow(out, qsizetype(count) * 4);
    for (size_t i = 0; i < count; ++i, at += 4)
        putHex4(at, values[i]);
}

QByteArray textString(const QString &text)
{
    bool ascii = true;
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            ascii = false;
    QByteArray out;
    if (ascii) {
        out += '(';
        for (const QChar c : text) {
            // Parentheses and backslashes are escaped, as a literal string requires.
            if (c == u'(' || c == u')' || c == u'\\')
                out += '\\';
            out += char(c.unicode());
        }
        out += ')';
        return out;
    }
    // The FEFF byte-order mark marks the string as UTF-16BE: "Ä" becomes <FEFF00C4>.
    out += "<FEFF";
    for (const QChar c : text)
        appendHex4(out, c.unicode());
    out += '>';
    return out;
}

QByteArray nameChars(const QString &text)
{
    QByteArray out;
    for (const QChar c : text)
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-')
            out += char(c.unicode());
    return out;
}

QByteArray date(const QDateTime &when)
{
    // The offset is in minutes: +90 gives +01'30' and -300 gives -05'00'.
    const int offset = when.offsetFromUtc() / 60;
    const QString zone = offset == 0 ? QStringLiteral("Z")
                                     : QStringLiteral("%1%2'%3'")
                                           .arg(offset < 0 ? u'-' : u'+')
                                           .arg(std::abs(offset) / 60, 2, 10, QLatin1Char('0'))
                                           .arg(std::abs(offset) % 60, 2, 10, QLatin1Char('0'));
    return "D:" + when.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + zone.toLatin1();
}

} // namespace PdfSyntax
