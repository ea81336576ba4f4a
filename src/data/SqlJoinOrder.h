#pragma once

#include <QString>

// SQLite plans "A RIGHT JOIN B ON c" by walking A and scanning the whole of B for each of its
// rows; over a nest of joins that is one scan of a large intermediate result per row, minutes
// for a report that should take a second. Written "B LEFT JOIN A ON c" the same rows come from a
// walk over B that finds A's rows by key.
namespace SqlJoinOrder {

// The statement with every RIGHT [OUTER] JOIN of its outermost FROM clause written as the
// matching LEFT JOIN, operands swapped; joins nested in parentheses are rewritten too and stay
// in their parentheses. The result holds the same rows. A statement it cannot read with
// certainty comes back unchanged: no RIGHT JOIN, a "*" in the select list (its columns would
// come in another order), a sub-query or a comma or CROSS or FULL join in the FROM clause.
// Takes and gives SQLite's own dialect (strings in single quotes, names in double quotes).
QString rightJoinsAsLeft(const QString &sql);

} // namespace SqlJoinOrder
