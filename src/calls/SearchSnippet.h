#pragma once

#include <QString>

// The text around the words a search found, as CallSearch hands it over: each found word between
// CallSearch::kMarkStart and kMarkEnd. One line of it for a list cell, either plain (what a
// screen reader reads, a tool tip) or as rich text with the found words in bold.
namespace SearchSnippet {

// Without the marks, line breaks and tabs as single blanks.
QString plainText(const QString &marked);

// HTML-escaped, with each found word in <b>...</b>; a mark left open is closed at the end.
QString toHtml(const QString &marked);

} // namespace SearchSnippet
