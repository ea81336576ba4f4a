#pragma once

#include <QString>
#include <QStringList>

class Engine;

// The index behind the search of all calls: one document per call holding its reference and
// its actions' references, the name of its organisation, its contact's and owner's names, and
// its own and its actions' notes. It lives in the database and is kept current by the
// database itself (triggers), whoever saves and from whichever workstation.
namespace CallSearchIndex {

inline constexpr const char *kTable = "tblCallSearch";      // the index

// A database file: the view of the documents, the full-text table (read with the program's
// search tokenizer) and the triggers that keep it current.
QStringList sqliteStatements();
// Fills an empty index from the calls (a new or upgraded file, a rebuild).
QString sqliteFill();
// The documents the index does not hold as they are now: calls missing from it or indexed with
// other text, and documents of calls that are gone. A count.
QString sqliteStaleDocuments();

// A server, in the schema `schema` (quoted): the text search configuration that folds case and
// accents (the server's unaccent extension must be there), the table of documents with their
// words and its GIN index, the view, the trigger function of the four tables' triggers and the
// rebuild function.
QStringList postgresStatements(const QString &schema);
// Who may do what with them (all quoted; the lists comma-separated): both functions run as
// `indexer`, the only role that writes the table; `rebuilders` may rebuild it, `readers` read
// it. Granted again, these change nothing.
QStringList postgresGrants(const QString &schema, const QString &indexer, const QString &rebuilders,
                           const QString &readers);
QString postgresFill(const QString &schema);
QString postgresStaleDocuments();

// The index made again from the calls, in one transaction; members of CallAdmins only. Throws
// DbError.
void rebuild(Engine &engine);
// What `check` reports of the index: nothing while it holds every call as it is now.
QStringList problems(Engine &engine);

} // namespace CallSearchIndex
