#pragma once

#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

// The outer ORDER BY of a statement in the engine's dialect, read as far as the datasets need it
// to page through a result and to find a row's position in it.
namespace SqlOrderBy {

// Where the last ORDER BY outside parentheses, quotes and comments begins, and where its terms
// begin; nothing when there is none or the statement ends inside a string or a comment.
struct Clause
{
    qsizetype start = 0;
    qsizetype terms = 0;
};
std::optional<Clause> findOuter(const QString &sql);

// The statement without that ORDER BY (for counting), or the statement itself when it has none.
QString withoutOuter(const QString &sql);

// One ORDER BY term that names a column: "DueDate", "tblCall"."DueDate" DESC NULLS LAST.
struct Column
{
    QString table;      // empty when not qualified
    QString column;
    bool descending = false;
    // Whether rows without a value come before the others: as NULLS FIRST or NULLS LAST says,
    // else NULL sorts below every value (first ascending, last descending), as in the dialect
    // the program's statements are written in.
    bool nullsFirst = true;
};
// The terms, when every one of them names a column, bare or in double quotes, optionally with
// ASC or DESC and then NULLS FIRST or NULLS LAST; nullopt for anything else (an expression, a
// position, COLLATE).
std::optional<std::vector<Column>> columns(QStringView terms);

} // namespace SqlOrderBy
