/*
 * Splits UTF-8 text into words and folds each for comparison. forEach decodes code points with
 * readUtf8, isWordPart decides where words start and stop, appendFolded drops marks, follows
 * canonical decompositions and case-folds, and appendUtf8 writes the result back as UTF-8. of()
 * runs forEach over a QString and keeps only the folded words.
 */
#include "SearchWords.h"

#include "Utf8.h"

#include <QChar>

namespace SearchWords {
namespace {

using Utf8::readUtf8;

// Standard UTF-8 in one to four bytes: U+00E9 becomes 0xC3 0xA9.
void appendUtf8(std::string &out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Inside ASCII only letters and digits count, so "_" or "'" ends a word; outside it letters,
// numbers and marks count.
bool isWordPart(char32_t cp)
{
    if (cp < 0x80)
        return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || (cp >= '0' && cp <= '9');
    return QChar::isLetterOrNumber(cp) || QChar::isMark(cp);
}

// A letter as the search compares it: its canonical decomposition without the marks, case
// folded ("É" reads "e", "ﬀ" stays itself).
void appendFolded(std::string &out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp >= 'A' && cp <= 'Z' ? cp + 32 : cp);
        return;
    }
    if (QChar::isMark(cp))
        return;
    // Each decomposed part is folded again, so "É" gives "E" plus a mark, which then read "e" and
    // nothing.
    if (QChar::decompositionTag(cp) == QChar::Canonical) {
        const QString parts = QChar::decomposition(cp);
        for (qsizetype i = 0; i < parts.size(); ++i) {
            char32_t part = parts[i].unicode();
            // The decomposition comes as UTF-16, so a surrogate pair is joined into one code point
            // first.
            if (parts[i].isHighSurrogate() && i + 1 < parts.size()) {
                part = QChar::surrogateToUcs4(parts[i], parts[i + 1]);
                ++i;
            }
            appendFolded(out, part);
        }
        return;
    }
    appendUtf8(out, QChar::toCaseFolded(cp));
}

} // namespace

void forEach(std::string_view utf8,
             const std::function<bool(const std::string &folded, int begin, int end)> &word)
{
    const auto *const start = reinterpret_cast<const unsigned char *>(utf8.data());
    const auto *const end = start + utf8.size();
    const unsigned char *p = start;
    std::string folded;
    while (p < end) {
        const unsigned char *at = p;
        char32_t cp = readUtf8(p, end);
        // A mark cannot start a word, though one after a word part continues it.
        if (!isWordPart(cp) || QChar::isMark(cp))
            continue;
        folded.clear();
        const unsigned char *last = p;
        for (;;) {
            appendFolded(folded, cp);
            last = p;
            if (p >= end)
                break;
            // Reads ahead on a copy, so the code point that ends the word is read again by the
            // outer loop.
            const unsigned char *next = p;
            cp = readUtf8(next, end);
            if (!isWordPart(cp))
                break;
            p = next;
        }
        // begin and end are byte offsets, end just past the last code point: "Élan x" reports
        // "elan" over 0 to 5.
        if (!folded.empty() && !word(folded, int(at - start), int(last - start)))
            return;
    }
}

QStringList of(const QString &text)
{
    QStringList out;
    const QByteArray utf8 = text.toUtf8();
    forEach(std::string_view(utf8.constData(), size_t(utf8.size())),
            [&](const std::string &folded, int, int) {
                out << QString::fromUtf8(folded.data(), qsizetype(folded.size()));
                return true;
            });
    return out;
}

} // namespace SearchWords
