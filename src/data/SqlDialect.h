#pragma once

#include <QString>
#include <QStringList>

enum class SqlTarget { SQLite, PostgreSQL };

// Rewrites the Jet-dialect SQL the program is written in for the engine it runs on, one token
// for one token: "#mm-dd-yyyy hh:nn:ss#" date literals, double-quoted strings, "+" next to a
// string as concatenation, [bracketed] names, true/false, the difference of two date-time
// columns as real days. ":Name" parameters are kept for binding. Throws DbError on text it
// cannot read (an unterminated string, bracket or date literal, a malformed date).
// For SQLite, RIGHT JOINs come out as the matching LEFT JOINs (see SqlJoinOrder).
class SqlDialect
{
public:
    static QString translate(const QString &jetSql, SqlTarget target);

    // The ":Name" parameters of a statement in order of first appearance, without the colon.
    // Colons inside strings, names and date literals are not parameters. Names differing only
    // in letter case count once, unless every spelling is asked for (the engine binds each).
    static QStringList parameterNames(const QString &jetSql, bool everySpelling = false);

    // How many statements the text holds: the parts between semicolons outside strings, names
    // and comments that hold more than blanks and comments.
    static int statementCount(const QString &jetSql);

    // A name as the engine's SQL writes it, quoted. PostgreSQL keeps the schema's tables and
    // columns in lower case, so that they can be written bare there too; other names (aliases
    // the program gives with AS) keep their spelling.
    static QString quoteName(const QString &name, SqlTarget target);

    // A name exactly as spelt, in double quotes with quotes inside doubled: how both engines
    // write any name (a role, a database, a trigger) and what quoteName() builds on.
    static QString quoteIdentifier(const QString &name);

    // A name as the program's own dialect writes it: in brackets.
    static QString bracketName(const QString &name);

    // A text as a single-quoted SQL string literal, quotes doubled.
    static QString quoteString(const QString &text);

    // A typed search text made safe for "LIKE '%...%'": quotes doubled, while '%' and '_' keep
    // their pattern meaning.
    static QString escapeLikeText(const QString &text);
};
