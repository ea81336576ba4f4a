#pragma once

#include <QString>
#include <optional>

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

// A statement ordered first by a column of a table reached from the first one through a path of
// LEFT JOINs, each matching a column that refers to the next table's key ("tblCall LEFT JOIN
// tblPerson ON tblPerson.PersonID = tblCall.ContactID LEFT JOIN tblOrganization ON ..."), sorts
// every row before it gives the first: seconds for a report over a large file. Written as one
// arm per table of the path, merged in the order, the rows reaching the target come in the
// order of its index and the first page shows at once: one arm walks the target's index and the
// path back by key, each other arm holds the rows whose referring column is empty (the foreign
// keys hold on every connection). The same rows in the same order, the order taken by the names
// of the select list. Nothing when the statement is not of that form: a FROM clause other than
// one chain of LEFT JOINs of single tables, an order key that is not a plain column of the
// select list, DISTINCT, GROUP BY, LIMIT or a compound. Takes and gives SQLite's dialect.
struct OrderedArms
{
    QString statement;
    // "SELECT count(*)" of the first table's rows the statement reads, when its WHERE clause
    // names only that table, else empty: the arms walk every row of the target, which only pays
    // for a large part of the file.
    QString firstTableRows;
};
std::optional<OrderedArms> orderedArms(const QString &sql);

} // namespace SqlJoinOrder
