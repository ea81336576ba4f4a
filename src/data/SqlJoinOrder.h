#pragma once

#include <QString>

// SQLite plans "A RIGHT JOIN B ON c" by walking A and scanning the whole of B for each of its
// rows; over a nest of joins that is one scan of a large intermediate result per row, minutes
// for a report that should take a second. Written "B LEFT JOIN A ON c" the same rows come from a
// walk over B that finds A's rows by key.
namespace SqlJoinOrder {

// The statement with every RIGHT [OUTER] JOIN of its outermost FROM clause written as the
// matching LEFT JOIN, operands swapped; joins nested in parentheses are rewritten too and stay
// in their parentheses. Then a parenthesised group of LEFT JOINs on the right of a LEFT JOIN
// ("L LEFT JOIN (A LEFT JOIN B ON c1) ON c2") is written as one chain ("L LEFT JOIN A ON c2 LEFT
// JOIN B ON c1") when that holds the same rows: every condition involved compares columns for
// equality ("x.a = y.b", joined by AND), c2 compares only L's tables and A, and each condition
// of the group compares a table on its own join's left. SQLite builds such a group whole for
// every statement (3,000,000 actions for one call's report); as a chain it finds the rows by key.
//
// The result holds the same rows in the same column order. A statement it cannot read with
// certainty comes back unchanged: neither rewrite applies, a "*" in the select list (its
// columns would come in another order), a sub-query or a comma or CROSS or FULL join in the
// FROM clause. Takes and gives SQLite's own dialect (strings in single quotes, names in double
// quotes).
QString forSqlite(const QString &sql);

} // namespace SqlJoinOrder
