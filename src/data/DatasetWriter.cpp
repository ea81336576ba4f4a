/*
 * Builds and runs the INSERT, UPDATE and DELETE that save one cached row of a dataset to the
 * statement's update table, through the runner's engine. Values are bound as named parameters
 * whose prefixes (vellomar_v, vellomar_s, vellomar_o) keep each statement's names distinct. UPDATE
 * and DELETE match the row on every active data field of the update table as it was read, built by
 * originalsCondition. When no row matches, conflict() checks by key whether the row still exists
 * and throws a Conflict DbError either way. After a successful write, row.raw takes the engine
 * form of what was written, so the next write matches it.
 */
#include "DatasetWriter.h"

#include "DatasetFields.h"
#include "DatasetStatement.h"
#include "DbError.h"
#include "CountedStatements.h"

#include <QStringList>

// Only active data fields that are not always read-only are sent. values is indexed by each
// field's m_column, so it needs an entry for every such column.
void DatasetWriter::insert(RowCache::Row &row, std::vector<QVariant> &values)
{
    Engine &engine = *m_runner.engine();
    const QString table = m_statement.updateTable();
    QStringList columns, names;
    QVariantMap params;
    int n = 0;
    for (const auto &f : m_fields) {
        if (f->m_kind != Field::Kind::Data || !f->m_active || f->m_alwaysReadOnly)
            continue;
        QVariant v = values[size_t(f->m_column)];
        if (v.isNull() && f->m_type == FieldType::Boolean)
            v = false;   // a yes/no column is never empty
        // Written back so that the caller's values and row.raw both hold what was stored: a null
        // Boolean ends as false in both.
        values[size_t(f->m_column)] = v;
        const QString param = QStringLiteral("vellomar_v%1").arg(n++);
        columns << engine.quoteName(f->m_originColumn);
        names << u':' + param;
        params.insert(param, engine.toEngine(v));
    }
    // With no writable column, for instance a table whose only data field is an auto-numbered key,
    // the row is inserted with the table's defaults.
    const QString sql = columns.isEmpty()
                            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(engine.quoteName(table))
                            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(engine.quoteName(table), columns.join(QStringLiteral(", ")),
                                       names.join(QStringLiteral(", ")));
    QSqlQuery q = m_runner.run(sql, params);
    // Only a key that is always read-only is numbered by the table. Its new value is read before
    // finish() and kept as an int.
    if (Field *key = m_fields.keyField(table); key && key->m_alwaysReadOnly)
        values[size_t(key->m_column)] = engine.lastInsertId(q).toInt();
    q.finish();
    // Every active data field is refreshed, including the read-only key just numbered, in engine
    // form so that a later originalsCondition compares against it.
    for (const auto &f : m_fields)
        if (f->m_kind == Field::Kind::Data && f->m_active)
            row.raw[size_t(f->m_column)] = engine.toEngine(values[size_t(f->m_column)]);
}

void DatasetWriter::update(RowCache::Row &row, const std::vector<QVariant> &values, const std::vector<bool> &touched)
{
    Engine &engine = *m_runner.engine();
    QStringList sets;
    QVariantMap params;
    int n = 0;
    for (const auto &f : m_fields) {
        // Untouched fields are left out of the SET list, so the table keeps whatever value it has
        // for them.
        if (f->m_kind != Field::Kind::Data || !f->m_active || f->m_alwaysReadOnly ||
            !touched[size_t(f->m_column)])
            continue;
        const QString param = QStringLiteral("vellomar_s%1").arg(n++);
        sets << QStringLiteral("%1 = :%2").arg(engine.quoteName(f->m_originColumn), param);
        params.insert(param, engine.toEngine(values[size_t(f->m_column)]));
    }
    // With nothing touched, no statement runs and the row is left as it is.
    if (sets.isEmpty())
        return;
    // The same params map is passed, and the o-prefixed names cannot clash with the s-prefixed
    // ones already in it.
    const QString where = originalsCondition(row, params);
    QSqlQuery q = m_runner.run(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                   .arg(engine.quoteName(m_statement.updateTable()),
                                        sets.join(QStringLiteral(", ")), where),
                               params);
    const int affected = q.numRowsAffected();
    q.finish();
    // No row matched every read value, so another user changed or deleted it. conflict() throws,
    // so row.raw keeps its old values.
    if (affected == 0)
        conflict(row);
    // row.raw takes the new values only after success, so that the next UPDATE's condition matches
    // the row as it now is.
    for (const auto &f : m_fields)
        if (f->m_kind == Field::Kind::Data && f->m_active && touched[size_t(f->m_column)])
            row.raw[size_t(f->m_column)] = engine.toEngine(values[size_t(f->m_column)]);
}

void DatasetWriter::remove(const RowCache::Row &row)
{
    QVariantMap params;
    const QString where = originalsCondition(row, params);
    QSqlQuery q = m_runner.run(QStringLiteral("DELETE FROM %1 WHERE %2")
                                   .arg(m_runner.engine()->quoteName(m_statement.updateTable()), where),
                               params);
    // Zero rows deleted means the read values no longer match any row; conflict() throws rather
    // than reporting success.
    const int affected = q.numRowsAffected();
    q.finish();
    if (affected == 0)
        conflict(row);
}

// Fields whose origin table is not the update table (compared case-insensitively) are skipped. The
// compared values come from row.raw, which holds the values as read or as last written here.
QString DatasetWriter::originalsCondition(const RowCache::Row &row, QVariantMap &params) const
{
    const Engine &engine = *m_runner.engine();
    const QString table = m_statement.updateTable();
    QStringList conditions;
    int n = 0;
    for (const auto &f : m_fields) {
        if (f->m_kind != Field::Kind::Data || !f->m_active ||
            f->m_originTable.compare(table, Qt::CaseInsensitive) != 0)
            continue;
        const QString param = QStringLiteral("vellomar_o%1").arg(n++);
        conditions << engine.sameValueCondition(engine.quoteName(f->m_originColumn), u':' + param,
                                                f->m_type == FieldType::Text || f->m_type == FieldType::Memo);
        params.insert(param, row.raw[size_t(f->m_column)]);
    }
    return conditions.join(QStringLiteral(" AND "));
}

void DatasetWriter::conflict(const RowCache::Row &row) const
{
    Engine &engine = *m_runner.engine();
    const QString table = m_statement.updateTable();
    // Without a key field, exists stays true, so the message is always the "changed" one.
    Field *key = m_fields.keyField(table);
    bool exists = true;
    if (key) {
        QSqlQuery q = engine.run(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :vellomar_k")
                                     .arg(engine.quoteName(table), engine.quoteName(key->m_originColumn)),
                                 {{QStringLiteral("vellomar_k"), row.raw[size_t(key->m_column)]}});
        // A COUNT of zero for the key value tells a deletion apart from a change of other columns.
        exists = q.next() && q.value(0).toInt() > 0;
        q.finish();
    }
    if (!exists)
        throw DbError(QStringLiteral("Another user deleted this record after you read it: nothing was "
                                     "saved. Refresh the data to see the current records."),
                      DbError::Kind::Conflict);
    throw DbError(QStringLiteral("Another user changed this record after you read it: your changes "
                                 "were not saved. Refresh the data to see the current values, then "
                                 "make your changes again."),
                  DbError::Kind::Conflict);
}
