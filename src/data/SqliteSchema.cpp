/*
 * Turns the shared table catalogue into SQLite statements and brings existing files up to the
 * current layout. createTable writes each table from columnDefinition, whose CHECK constraints are
 * named by the message they give. statements() adds the indexes, delete-guard triggers, search
 * index and saved-query table, and build() runs them. upgrade() opens its own connection with the
 * custom functions registered; upgradeOpen then locks the file, opens an exclusive transaction and
 * runs only the steps the stored version lacks. addTypeRules rewrites declarations in
 * sqlite_master without touching rows, so it first demands the first layout's columns and values
 * that pass every new rule.
 */
#include "SqliteSchema.h"

#include "DbError.h"
#include "CallSearchIndex.h"
#include "SchemaVersion.h"
#include "SqlDialect.h"
#include "SeedData.h"
#include "SqlExec.h"
#include "SqliteEngine.h"
#include "SqliteFunctions.h"

#include <QFileInfo>
#include <QSqlRecord>
#include <optional>

namespace SqliteSchema
{
namespace
{

using T = SchemaCatalog::ColumnType;

// A pointer to the dialect's identifier quoting; every table, column, index, trigger and
// constraint name below passes through it.
constexpr auto quoted = &SqlDialect::quoteIdentifier;

// The column's type as the file declares it, which gives the engine its affinity.
QString declaredType(const SchemaCatalog::Column &c)
{
    // AutoNumber, Long and Word all declare INTEGER, which gives integer affinity. Text keeps its
    // size only as VARCHAR(n), which SQLite does not enforce, so columnDefinition adds a separate
    // length check.
    switch (c.type) {
    case T::AutoNumber:
    case T::Long:
    case T::Word:
        return QStringLiteral("INTEGER");
    case T::Short:
        return QStringLiteral("SMALLINT");
    case T::Text:
        return QStringLiteral("VARCHAR(%1)").arg(c.size);
    case T::Memo:
        return QStringLiteral("TEXT");
    case T::DateTime:
        return QStringLiteral("DATETIME");
    case T::YesNo:
        return QStringLiteral("BOOLEAN");
    case T::Double:
        return QStringLiteral("DOUBLE");
    }
    // Reached for a type value the switch does not list; the empty text leaves such a column
    // without a declared type.
    return {};
}

// The constraint name is the whole message, quoted as an identifier so its spaces and dots
// survive. Table tblCall, column DueDate and "holds a number" give "tblCall.DueDate holds a
// number", which SQLite reports when that named CHECK fails.
QString ruleName(const SchemaCatalog::Table &table, const SchemaCatalog::Column &c, const QString &says)
{
    return quoted(QStringLiteral("%1.%2 %3").arg(QLatin1String(table.name), QLatin1String(c.name), says));
}

// The order is type, then key, collation or default, then the CHECKs, UNIQUE and REFERENCES.
// requireFirstLayoutColumns compares the stored type with declaredType, so the type written here
// must stay the one declaredType returns.
QString columnDefinition(const SchemaCatalog::Table &table, const SchemaCatalog::Column &c)
{
    const QString name = QString::fromLatin1(c.name);
    QString def = quoted(name) + u' ' + declaredType(c);
    switch (c.type) {
    case T::AutoNumber:
        // SQLite accepts AUTOINCREMENT only on an INTEGER PRIMARY KEY, which is why declaredType
        // gives AutoNumber INTEGER.
        def += QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
        break;
    case T::Long:
        // An INTEGER PRIMARY KEY is an alias of the rowid and can hold only integers, which is why
        // typeRule gives a Long key no rule.
        if (c.primaryKey)
            def += QStringLiteral(" PRIMARY KEY");
        break;
    case T::Text:
    case T::Memo:
        // Text and Memo columns compare through the registered collation, so a connection must
        // register it (upgrade does so right after opening) before it can compare or sort these
        // columns.
        def += QStringLiteral(" COLLATE %1").arg(QLatin1String(SqliteFunctions::kCollation));
        break;
    case T::YesNo:
        // With the default, a row inserted without this column still meets the column's IN (0, 1)
        // rule.
        def += QStringLiteral(" DEFAULT 0");
        break;
    default:
        break;
    }
    // length() counts characters, not bytes, for text. Size 50 gives CHECK (length("Name") <= 50)
    // under the name "….Name holds at most 50 characters"; the first arg fills %1 and %2, the
    // second fills %3.
    if (c.type == T::Text)
        def += QStringLiteral(" CONSTRAINT %1 CHECK (length(%2) <= %3)")
                   .arg(ruleName(table, c, QStringLiteral("holds at most %1 characters").arg(c.size)),
                        quoted(name))
                   .arg(c.size);
    // typeRule returns no rule for Text and Memo, so a Text column carries only the length check
    // above.
    if (const auto rule = typeRule(c))
        def += QStringLiteral(" CONSTRAINT %1 CHECK (%2)").arg(ruleName(table, c, rule->says), rule->condition);
    if (c.unique)
        def += QStringLiteral(" UNIQUE");
    // refersTo is written "table.column" and is split at its dot into the referenced table and key
    // column.
    if (c.refersTo) {
        const QStringList ref = QString::fromLatin1(c.refersTo).split(u'.');
        def += QStringLiteral(" REFERENCES %1 (%2)").arg(quoted(ref[0]), quoted(ref[1]));
    }
    return def;
}

// Each column goes on its own indented line, joined by ",\n". upgrade writes this same text into
// sqlite_master, so a change here changes both new and upgraded files.
QString createTable(const SchemaCatalog::Table &table)
{
    QStringList cols;
    for (const auto &c : table.columns)
        cols << QStringLiteral("  ") + columnDefinition(table, c);
    return QStringLiteral("CREATE TABLE %1 (\n%2\n)")
        .arg(quoted(QLatin1String(table.name)), cols.join(QStringLiteral(",\n")));
}

// A clear refusal, naming the table that still refers to the row, before the foreign key
// itself would refuse with a bare "FOREIGN KEY constraint failed"; the server's text.
QStringList deleteGuards()
{
    QStringList out;
    // Each parent table gets at most one trigger holding one check per table that refers to it; a
    // table nothing refers to gets none.
    for (const auto &parent : SchemaCatalog::tables()) {
        QStringList checks;
        for (const SchemaCatalog::Reference &ref : SchemaCatalog::referencesTo(QLatin1String(parent.name))) {
            QStringList conditions;
            for (const QString &column : ref.columns)
                conditions << QStringLiteral("%1 = OLD.%2").arg(quoted(column), quoted(ref.key));
            // RAISE(ABORT, …) stops the DELETE statement with the catalogue's message for that
            // referring table, ahead of the foreign key's own refusal.
            checks << QStringLiteral("SELECT RAISE(ABORT, %1) WHERE EXISTS (SELECT 1 FROM %2 WHERE %3);")
                          .arg(SqlDialect::quoteString(SchemaCatalog::deleteRefusal(ref.table)),
                               quoted(ref.table), conditions.join(QStringLiteral(" OR ")));
        }
        if (checks.isEmpty())
            continue;
        const QString table = QLatin1String(parent.name);
        // The trigger is named after its table plus "_DeleteGuard" and runs its checks one after
        // another.
        out << QStringLiteral("CREATE TRIGGER %1 BEFORE DELETE ON %2 BEGIN\n%3\nEND")
                   .arg(quoted(table + QStringLiteral("_DeleteGuard")), quoted(table),
                        checks.join(u'\n'));
    }
    return out;
}

// The key that names a row in a message: the table's own, else the engine's row number.
QString rowKeyOf(const SchemaCatalog::Table &table)
{
    // Returns the first column that is an auto-number or a primary key. A table without one is
    // named by rowid, which every ordinary table has.
    for (const auto &c : table.columns)
        if (c.type == T::AutoNumber || c.primaryKey)
            return QString::fromLatin1(c.name);
    return QStringLiteral("rowid");
}

QString shown(const QVariant &value)
{
    QString text = value.toString();
    // Text longer than 40 characters is cut to 40 plus "...". Strings and byte arrays are put in
    // quotes, so the text 12 shows as '12' and the integer 12 as 12.
    if (text.size() > 40)
        text = text.left(40) + QStringLiteral("...");
    return value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray
               ? u'\'' + text + u'\''
               : text;
}

// Every table holds the columns of the first layout, in its order and with its types: the new
// layout may then be laid over the rows as they are stored.
void requireFirstLayoutColumns(const QSqlDatabase &db)
{
    // For each table, the stored "name TYPE" pairs are joined in column order and compared without
    // regard to case with the catalogue's. An extra, missing, renamed or reordered column fails,
    // and nothing is changed because the caller's transaction is never committed.
    for (const auto &table : SchemaCatalog::tables()) {
        QSqlQuery info = SqlExec::run(db, QStringLiteral("PRAGMA table_info(%1)").arg(quoted(QLatin1String(table.name))));
        QStringList found, expected;
        while (info.next())
            found << info.value(1).toString() + u' ' + info.value(2).toString().toUpper();
        for (const auto &c : table.columns)
            expected << QString::fromLatin1(c.name) + u' ' + declaredType(c);
        if (found.join(u',').compare(expected.join(u','), Qt::CaseInsensitive) != 0)
            throw DbError(QStringLiteral("The table %1 does not have the columns this program's "
                                         "upgrade starts from (%2; expected %3); nothing was changed.")
                              .arg(QLatin1String(table.name),
                                   found.isEmpty() ? QStringLiteral("none") : found.join(QStringLiteral(", ")),
                                   expected.join(QStringLiteral(", "))));
    }
}

// From the first layout: every column states its kind of value. The rows stay as they are
// stored; only the tables' declarations change, once every stored value is known to keep them.
void addTypeRules(const QSqlDatabase &db)
{
    requireFirstLayoutColumns(db);
    // Runs on this connection and names at most 20 values before giving the rest as a count.
    const QStringList wrong =
        wrongValues([&](const QString &sql) { return SqlExec::run(db, sql); }, 20);
    if (!wrong.isEmpty())
        throw DbError(QStringLiteral("Some stored values are not of their column's kind, which "
                                     "the new layout refuses; nothing was changed. Correct them "
                                     "(with 'vellomar-admin query', say) and run the upgrade "
                                     "again:\n")
                          + wrong.join(u'\n'),
                      DbError::Kind::Constraint);
    // Read before the declarations change, so that the new version written after them is one above
    // it.
    QSqlQuery version = SqlExec::run(db, QStringLiteral("PRAGMA schema_version"));
    const int schemaVersion = version.next() ? version.value(0).toInt() : 0;
    version.finish();
    // writable_schema lets the UPDATE below replace each table's CREATE text in place. The rows
    // are not copied, so the new CHECKs are never tested against stored rows; wrongValues has to
    // have found none first.
    SqlExec::run(db, QStringLiteral("PRAGMA writable_schema=ON"));
    for (const auto &table : SchemaCatalog::tables()) {
        QSqlQuery update = SqlExec::run(
            db, QStringLiteral("UPDATE sqlite_master SET sql = ? WHERE type = 'table' AND name = ?"),
            {createTable(table), QString::fromLatin1(table.name)});
        // Exactly one row must change per table. Zero means no table of that name is stored.
        if (update.numRowsAffected() != 1)
            throw DbError(QStringLiteral("The table %1 could not be found to upgrade.").arg(QLatin1String(table.name)));
    }
    // A new schema version makes every connection read the declarations again.
    SqlExec::run(db, QStringLiteral("PRAGMA schema_version=%1").arg(schemaVersion + 1));
    // Switched back off before the caller commits.
    SqlExec::run(db, QStringLiteral("PRAGMA writable_schema=OFF"));
}

int storedVersion(const QSqlDatabase &db)
{
    // A user_version of 0 is read as layout 1.
    QSqlQuery q = SqlExec::run(db, QStringLiteral("PRAGMA user_version"));
    const int v = q.next() ? q.value(0).toInt() : 0;
    return v == 0 ? 1 : v;
}

std::pair<int, int> upgradeOpen(const QSqlDatabase &db, const QString &path)
{
    // All five tables must be present; a count other than 5 refuses the file before anything is
    // locked or written.
    QSqlQuery check = SqlExec::run(db, QStringLiteral(
        "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN "
        "('tblCall', 'tblAction', 'tblOrganization', 'tblPerson', '%1')").arg(QLatin1String(kSavedQueryTable)));
    if (!check.next() || check.value(0).toInt() != 5)
        throw DbError(QStringLiteral("The file '%1' is not a Vellomar database.").arg(path));
    // Ends the count statement so that it holds nothing open when the locking mode changes.
    check.finish();
    // Held until the connection closes: in WAL mode every workstation that has the file open
    // holds a shared lock on it, so this fails while any does.
    SqlExec::run(db, QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
    // The transaction is emplaced inside the try, so only a failure to begin it is translated, and
    // it lives on for the steps below.
    std::optional<SqlExec::Transaction> transaction;
    try {
        transaction.emplace(db, QStringLiteral("BEGIN EXCLUSIVE"));
    } catch (const DbError &e) {
        // Any failure other than a lock passes on unchanged; a lock becomes the message below.
        if (!e.message().contains(QLatin1String("locked")))
            throw;
        throw DbError(QStringLiteral("Other workstations have '%1' open; the upgrade needs it to "
                                     "itself. Close the program everywhere and try again; nothing "
                                     "was changed.")
                          .arg(path));
    }
    const int from = storedVersion(db);
    SchemaVersion::requireUsable(from, kOldestWritable, Engine::Mode::ReadOnly, path);
    // A file already current returns (from, from) without writing anything.
    if (from == SchemaVersion::kCurrent)
        return {from, from};
    // Each step runs for every file older than its version. A version-1 file gets all three steps
    // in order, while a version-3 file gets only the report and the search index.
    if (from < 2)
        addTypeRules(db);
    if (from < 4)
        SqlExec::run(db, SeedData::addCallTrendsReportSql());
    // The search index is created and filled only when no schema object already has its table's
    // name.
    if (from < 5 && !SqlExec::run(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = '%1'")
                                          .arg(QLatin1String(CallSearchIndex::kTable))).next()) {
        for (const QString &statement : CallSearchIndex::sqliteStatements())
            SqlExec::run(db, statement);
        SqlExec::run(db, CallSearchIndex::sqliteFill());
    }
    // quick_check answers a single "ok" row for a sound file; otherwise its first message goes
    // into the error, and the transaction is not committed.
    QSqlQuery sound = SqlExec::run(db, QStringLiteral("PRAGMA quick_check"));
    if (!sound.next() || sound.value(0).toString() != QLatin1String("ok"))
        throw DbError(QStringLiteral("The upgraded file did not pass the engine's check (%1); "
                                     "nothing was changed.")
                          .arg(sound.value(0).toString()));
    sound.finish();
    // The new version is stamped last, inside the transaction, so a failed upgrade keeps the old
    // number.
    SqlExec::run(db, QStringLiteral("PRAGMA user_version=%1").arg(SchemaVersion::kCurrent));
    transaction->commit();
    return {from, SchemaVersion::kCurrent};
}

} // namespace

// Each rule lets NULL through, and the test's %1 becomes the quoted column name everywhere it
// appears. A Short column Level gives "Level" IS NULL OR (typeof("Level") = 'integer' AND "Level"
// BETWEEN -32768 AND 32767).
std::optional<TypeRule> typeRule(const SchemaCatalog::Column &c)
{
    const QString v = quoted(QString::fromLatin1(c.name));
    const auto rule = [&](const QString &test, const QString &says) {
        return TypeRule{QStringLiteral("%1 IS NULL OR %2").arg(v, test.arg(v)), says};
    };
    switch (c.type) {
    case T::AutoNumber:
    case T::Text:
    case T::Memo:
        return std::nullopt;
    case T::Long:
        if (c.primaryKey)
            return std::nullopt;
        return rule(QStringLiteral("typeof(%1) = 'integer'"), QStringLiteral("holds a whole number"));
    case T::Short:
        return rule(QStringLiteral("(typeof(%1) = 'integer' AND %1 BETWEEN -32768 AND 32767)"),
                    QStringLiteral("holds a whole number from -32768 to 32767"));
    case T::Word:
        return rule(QStringLiteral("(typeof(%1) = 'integer' AND %1 BETWEEN 0 AND 65535)"),
                    QStringLiteral("holds a whole number from 0 to 65535"));
    case T::DateTime:
        // The stored form, and a moment that exists: read as a day number and written back,
        // any other text or number comes out different.
        return rule(QStringLiteral("strftime('%Y-%m-%d %H:%M:%f', julianday(%1)) IS %1"),
                    QStringLiteral("holds a date and time written YYYY-MM-DD HH:MM:SS.sss"));
    case T::YesNo:
        return rule(QStringLiteral("%1 IN (0, 1)"), QStringLiteral("holds yes or no, written 1 or 0"));
    case T::Double:
        return rule(QStringLiteral("typeof(%1) IN ('integer', 'real')"), QStringLiteral("holds a number"));
    }
    return std::nullopt;
}

// Tables and their indexes come first, then the delete guards that name those tables, the search
// index, and the saved-query table. That table's names are kept unique under SQLite's ASCII
// NOCASE.
QStringList statements()
{
    QStringList out;
    for (const auto &table : SchemaCatalog::tables()) {
        out << createTable(table);
        for (const auto &ix : table.indexes) {
            QStringList cs;
            for (const QString &col : QString::fromLatin1(ix.columns).split(u','))
                cs << quoted(col.trimmed());
            out << QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                       .arg(quoted(QLatin1String(ix.name)), quoted(QLatin1String(table.name)),
                            cs.join(QStringLiteral(", ")));
        }
    }
    out << deleteGuards();
    out << CallSearchIndex::sqliteStatements();
    out << QStringLiteral("CREATE TABLE %1 (QueryName TEXT PRIMARY KEY COLLATE NOCASE, "
                          "SqlText TEXT NOT NULL)").arg(quoted(QLatin1String(kSavedQueryTable)));
    return out;
}

void build(const QSqlDatabase &db)
{
    // Runs every statement in order, inserts each catalogue saved query, and stamps the current
    // version, all on the caller's transaction.
    for (const QString &statement : statements())
        SqlExec::run(db, statement);
    for (const auto &q : SchemaCatalog::savedQueries())
        SqlExec::run(db,
                     QStringLiteral("INSERT INTO %1 VALUES (?, ?)")
                         .arg(quoted(QLatin1String(kSavedQueryTable))),
                     {QString::fromLatin1(q.name), QString::fromUtf8(q.sql)});
    SqlExec::run(db, QStringLiteral("PRAGMA user_version=%1").arg(SchemaVersion::kCurrent));
}

// For each table, one SELECT returns every row that fails any rule. Its two CASEs pick the first
// failing column in declaration order: its index into names, and its stored value. found counts
// rows across all tables, so with namedAtMost 20 and 23 bad rows the result is 20 lines plus "...
// and 3 more".
QStringList wrongValues(const std::function<QSqlQuery(const QString &)> &select, int namedAtMost)
{
    QStringList out;
    int found = 0;
    for (const auto &table : SchemaCatalog::tables()) {
        // One pass over each table: the first column of a row whose value breaks its rule.
        QStringList names, which, value, broken;
        for (const auto &c : table.columns)
            if (const auto rule = typeRule(c)) {
                const QString test = QStringLiteral("NOT (%1)").arg(rule->condition);
                which << QStringLiteral("WHEN %1 THEN %2").arg(test).arg(names.size());
                value << QStringLiteral("WHEN %1 THEN %2").arg(test, quoted(QString::fromLatin1(c.name)));
                broken << test;
                names << QString::fromLatin1(c.name) + u' ' + rule->says;
            }
        if (names.isEmpty())
            continue;
        // A row whose columns A and B both fail is reported once, for A.
        QSqlQuery q = select(QStringLiteral("SELECT %1, CASE %2 END, CASE %3 END FROM %4 WHERE %5")
                                 .arg(quoted(rowKeyOf(table)), which.join(u' '), value.join(u' '),
                                      quoted(QLatin1String(table.name)),
                                      broken.join(QStringLiteral(" OR "))));
        while (q.next())
            if (++found <= namedAtMost)
                out << QStringLiteral("%1 row %2: %3, not %4.")
                           .arg(QLatin1String(table.name), q.value(0).toString(),
                                names.value(q.value(1).toInt()), shown(q.value(2)));
    }
    if (found > namedAtMost)
        out << QStringLiteral("... and %1 more values like those above.").arg(found - namedAtMost);
    return out;
}

std::pair<int, int> upgrade(const QString &path)
{
    if (!QFileInfo(path).isFile())
        throw DbError(QStringLiteral("Could not find the database file '%1'.").arg(path), DbError::Kind::NotFound);
    // The connection gets a two-second busy timeout and the collation and like() before any
    // statement runs, because the Text columns' declarations name that collation.
    const SqlExec::OwnConnection connection(QStringLiteral("upgrade"), [&](const QString &name) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
        if (!db.open())
            throw DbError(QStringLiteral("Cannot open '%1': %2")
                              .arg(path, SqlExec::engineText(db.lastError())));
        SqliteFunctions::registerOn(SqliteEngine::handleOf(db));
        return db;
    });
    return upgradeOpen(connection.db(), path);
}

} // namespace SqliteSchema
