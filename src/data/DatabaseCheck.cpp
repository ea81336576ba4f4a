#include "DatabaseCheck.h"

#include "CallSearchIndex.h"

#include "Engine.h"
#include "SchemaVersion.h"
#include "SeedData.h"
#include "SqliteSchema.h"

#include <QSqlQuery>
#include <functional>

namespace DatabaseCheck
{
namespace
{

// At most this many rows of one kind are named; the rest are counted.
constexpr int kNamedAtMost = 20;

// Adds one line per row the statement returns, as `describe` words it.
void eachRow(Engine &engine, const QString &jetSql, QStringList &out,
             const std::function<QString(const QSqlQuery &)> &describe, const QVariantMap &params = {})
{
    QSqlQuery q = engine.select(jetSql, params);
    int found = 0;
    while (q.next())
        if (++found <= kNamedAtMost)
            out << describe(q);
    if (found > kNamedAtMost)
        out << QStringLiteral("... and %1 more like the line above.").arg(found - kNamedAtMost);
}

void fileChecks(Engine &engine, QStringList &out)
{
    // The engine's own: every page and index ("ok" when sound), then every foreign key.
    // The engine names only the table of a value its column refuses: the rows are looked up,
    // as in a file of an older layout, whose columns do not refuse them yet.
    QStringList refused;
    QSqlQuery pages = engine.select(QStringLiteral("PRAGMA integrity_check"));
    while (pages.next()) {
        const QString line = pages.value(0).toString();
        if (line.startsWith(QLatin1String("CHECK constraint failed")))
            refused << QStringLiteral("The file's structure: %1").arg(line);
        else if (line != QLatin1String("ok"))
            out << QStringLiteral("The file's structure: %1").arg(line);
    }
    pages.finish();
    if (!refused.isEmpty() || engine.schemaVersion() < 2)
        out << SqliteSchema::wrongValues([&](const QString &sql) { return engine.run(sql); }, kNamedAtMost);
    out << refused;
    eachRow(engine, QStringLiteral("PRAGMA foreign_key_check"), out, [](const QSqlQuery &q) {
        return QStringLiteral("The row %1 of %2 refers to a row of %3 that does not exist.")
            .arg(q.value(1).toString(), q.value(0).toString(), q.value(2).toString());
    });
}

void programRules(Engine &engine, QStringList &out)
{
    eachRow(engine,
            QStringLiteral("SELECT c.ValueCategory, COUNT(*) FROM tblValuesList AS v INNER JOIN "
                           "tblValueCategory AS c ON v.ValueCategoryID = c.ValueCategoryID "
                           "WHERE v.IsDefault = True GROUP BY c.ValueCategory HAVING COUNT(*) > 1"),
            out, [](const QSqlQuery &q) {
                return QStringLiteral("The values list '%1' has %2 defaults; one is used, the "
                                      "others are not.")
                    .arg(q.value(0).toString(), q.value(1).toString());
            });
    for (const SeedData::SystemValue &v : SeedData::systemValues()) {
        QSqlQuery q = engine.select(
            QStringLiteral("SELECT COUNT(*) FROM tblValuesList AS v INNER JOIN tblValueCategory AS c "
                           "ON v.ValueCategoryID = c.ValueCategoryID WHERE c.ValueCategory = :c "
                           "AND v.Description = :d"),
            {{QStringLiteral("c"), v.category}, {QStringLiteral("d"), v.description}});
        if (q.next() && q.value(0).toInt() == 0)
            out << QStringLiteral("The system value '%1' of the values list '%2' is missing: the "
                                  "program cannot start without it.")
                       .arg(v.description, v.category);
    }
    // The browser colours a row by the smallest threshold above the time left: two levels at
    // one threshold, or a threshold of no time, leave a level that can never show.
    eachRow(engine,
            QStringLiteral("SELECT ThresholdTime, COUNT(*) FROM tblUrgency GROUP BY ThresholdTime "
                           "HAVING COUNT(*) > 1 OR ThresholdTime IS NULL OR ThresholdTime <= 0"),
            out, [](const QSqlQuery &q) {
                return q.value(0).isNull() || q.value(0).toDouble() <= 0
                           ? QStringLiteral("An urgency level has the threshold %1, which no "
                                            "time left can reach.")
                                 .arg(q.value(0).isNull() ? QStringLiteral("(none)")
                                                          : q.value(0).toString())
                           : QStringLiteral("%1 urgency levels share the threshold %2: only one "
                                            "of them can show.")
                                 .arg(q.value(1).toString(), q.value(0).toString());
            });
    eachRow(engine,
            QStringLiteral("SELECT CallID, StatusID FROM tblCall WHERE StatusID IS NULL OR StatusID "
                           "NOT IN (SELECT v.ValueID FROM tblValuesList AS v INNER JOIN "
                           "tblValueCategory AS c ON v.ValueCategoryID = c.ValueCategoryID "
                           "WHERE c.ValueCategory = 'Status') ORDER BY CallID"),
            out, [](const QSqlQuery &q) {
                return q.value(1).isNull()
                           ? QStringLiteral("The call %1 has no status.").arg(q.value(0).toString())
                           : QStringLiteral("The call %1 has the status %2, which is not a value "
                                            "of the list 'Status'.")
                                 .arg(q.value(0).toString(), q.value(1).toString());
            });
}

} // namespace

QStringList problems(Engine &engine)
{
    QStringList out;
    if (const QString note = SchemaVersion::olderLayoutNote(engine.schemaVersion()); !note.isEmpty())
        out << note;
    if (engine.target() == SqlTarget::SQLite)
        fileChecks(engine, out);
    programRules(engine, out);
    out << CallSearchIndex::problems(engine);
    return out;
}

} // namespace DatabaseCheck
