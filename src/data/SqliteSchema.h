#pragma once

#include "SchemaCatalog.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

// The tables of a database file, built from the same description as every engine's. The file
// keeps values in the engine's loose way (any column takes any value), so each column states
// the kind of value it holds as a named rule the engine checks on every write, and a value of
// another kind is refused with the rule's name: "tblCall.DueDate holds a date and time ...".
namespace SqliteSchema
{

inline constexpr char kSavedQueryTable[] = "vellomarSavedQuery";

// The oldest layout of a file this program changes: one whose columns refuse values of
// another kind.
inline constexpr int kOldestWritable = 2;

// The statements that build an empty database, in order.
QStringList statements();

// Builds an empty database of the current layout on an open, empty file, with its saved
// queries and its layout version, inside the caller's transaction.
void build(const QSqlDatabase &db);

// The rule that keeps one column to its kind of value, as a condition the column's value
// meets, and what it says; nullopt for a column every value of which the engine keeps as it
// should (an auto-number, a key).
struct TypeRule
{
    QString condition; // true, or null, for a value of the right kind
    QString says;      // "holds a whole number"
};
std::optional<TypeRule> typeRule(const SchemaCatalog::Column &column);

// One line for each stored value its column's rule refuses (at most `namedAtMost`, then a
// count), read with `select`, which runs one statement of the file's dialect.
QStringList wrongValues(const std::function<QSqlQuery(const QString &)> &select, int namedAtMost);

// Brings the file to the current layout in place, in one transaction, with the file to itself:
// refuses while another workstation has it open (where the engine can tell: in WAL mode), and
// when a stored value breaks a rule of the new layout (each named, nothing changed). Returns
// the layout before and after; a file already current is left as it is.
std::pair<int, int> upgrade(const QString &path);

} // namespace SqliteSchema
