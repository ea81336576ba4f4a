#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <string_view>

// How the search of all calls reads text: words are runs of letters and digits (with the marks
// that follow them), compared without regard to letter case, as the program compares names, and
// without accents ("Élan" finds "elan"). The index of a database file and the words the user
// types are both read by this one function, so that they always agree.
namespace SearchWords {

// Calls `word` for each word of the UTF-8 text with its folded form (UTF-8) and the byte range
// it takes in the text; stops early when `word` returns false.
void forEach(std::string_view utf8,
             const std::function<bool(const std::string &folded, int begin, int end)> &word);

// The folded words of a text, in order.
QStringList of(const QString &text);

} // namespace SearchWords
