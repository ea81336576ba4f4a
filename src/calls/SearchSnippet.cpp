/*
 * Turns a snippet whose found words sit between CallSearch's two mark characters into one line of
 * text. plainText drops the marks; toHtml escapes the text and wraps each marked stretch in bold
 * tags. Both turn newlines, carriage returns and tabs into blanks.
 */
#include "SearchSnippet.h"

#include "CallSearch.h"

namespace SearchSnippet {
namespace {

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == u'\t';
}

} // namespace

QString plainText(const QString &marked)
{
    QString out;
    out.reserve(marked.size());
    for (QChar c : marked) {
        // Marks are dropped wherever they fall, paired or not.
        if (c == QChar(CallSearch::kMarkStart) || c == QChar(CallSearch::kMarkEnd))
            continue;
        out += isLineBreak(c) ? QChar(u' ') : c;
    }
    return out;
}

QString toHtml(const QString &marked)
{
    QString out;
    out.reserve(marked.size() + 16);
    QString run;     // text since the last mark, escaped as a whole
    bool bold = false;
    // Text gathers in run and is escaped only when a tag is written or the input ends, so the tags
    // themselves are never escaped.
    auto flush = [&] {
        out += run.toHtmlEscaped();
        run.clear();
    };
    for (QChar c : marked) {
        // A start mark while bold, or an end mark while not bold, matches no branch and is
        // dropped, so tags never nest: a, start, start, b, end, c, end gives a<b>b</b>c.
        if (c == QChar(CallSearch::kMarkStart) && !bold) {
            flush();
            out += QStringLiteral("<b>");
            bold = true;
        } else if (c == QChar(CallSearch::kMarkEnd) && bold) {
            flush();
            out += QStringLiteral("</b>");
            bold = false;
        } else if (c != QChar(CallSearch::kMarkStart) && c != QChar(CallSearch::kMarkEnd)) {
            run += isLineBreak(c) ? QChar(u' ') : c;
        }
    }
    flush();
    if (bold)
        out += QStringLiteral("</b>");
    return out;
}

} // namespace SearchSnippet
