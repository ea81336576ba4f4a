/*
 * Finds a lookup list's row by the value of a key field. row converts the key to the key field's
 * type and tries three sources in order: its own cache of earlier answers, the RowCache index of
 * rows already read, and, while rows remain unread, one query on the dataset's current statement.
 * Every answer, including "no row", is cached until clear. result reads one field out of such a
 * row, and keyOf searches the RowCache rows the other way.
 */
#include "DatasetLookup.h"

#include "Dataset.h"
#include "DatasetFields.h"
#include "DatasetStatement.h"
#include "FieldValues.h"
#include "RowCache.h"
#include "CountedStatements.h"

std::optional<std::vector<QVariant>> DatasetLookup::row(const QString &keyFieldName, const QVariant &key)
{
    Field *kf = m_fields.find(keyFieldName);
    if (!kf || kf->m_kind != Field::Kind::Data || !kf->m_active)
        return std::nullopt;
    QVariant typed;
    // A key that cannot be converted to the key field's type matches no row.
    try {
        typed = kf->convert(key);
    } catch (const DbError &) {
        return std::nullopt;
    }
    const QString hk = FieldValues::hashKey(typed);
    const QString name = keyFieldName.toLower();
    // Lowercasing makes different spellings of the field name share one cache, created here on
    // first use.
    auto &cache = m_rowsByKey[name];
    if (auto it = cache.constFind(hk); it != cache.constEnd())
        return *it;

    if (const RowCache::Row *read = m_rows.indexed(name, *kf, hk))
        return read->raw;
    // Every row has been read and the index had no match, so a query could find nothing more; the
    // miss is cached.
    if (m_rows.loaded() == m_rows.count()) {
        cache.insert(hk, std::nullopt);
        return std::nullopt;
    }
    // Not read yet: one query for that key, remembered until the list is re-read.
    QVariantMap params = m_statement.bindings();
    params.insert(QStringLiteral("vellomar_key"), typed);
    QSqlQuery q = m_runner.run(QStringLiteral("SELECT * FROM (%1) vellomar_lookup WHERE %2 = :vellomar_key LIMIT 1")
                                   .arg(m_statement.native(), m_runner.engine()->quoteName(kf->m_name)),
                               params);
    std::optional<std::vector<QVariant>> found;
    if (q.next()) {
        const int columns = m_fields.dataColumns();
        std::vector<QVariant> raw;
        raw.resize(size_t(columns));
        // The raw row keeps dataColumns values, the width of a stored row, so a field's m_column
        // indexes it.
        for (int c = 0; c < columns; ++c)
            raw[size_t(c)] = q.value(c);
        found = std::move(raw);
    }
    q.finish();
    cache.insert(hk, found);
    return found;
}

std::optional<QVariant> DatasetLookup::result(const QString &keyField, const QVariant &key,
                                           const QString &resultField)
{
    Field *rf = m_fields.find(resultField);
    if (!rf || rf->m_kind != Field::Kind::Data)
        return std::nullopt;
    const auto found = row(keyField, key);
    if (!found)
        return std::nullopt;
    return FieldValues::typed(*m_runner.engine(), *rf, (*found)[size_t(rf->m_column)]);
}

std::optional<QVariant> DatasetLookup::keyOf(const QString &resultField, const QVariant &result,
                                          const QString &keyField)
{
    Field *rf = m_fields.find(resultField);
    Field *kf = m_fields.find(keyField);
    if (!rf || !kf || !m_dataset.isActive())
        return std::nullopt;
    for (int i = 0; i < m_rows.count(); ++i) {
        // Unread rows are fetched before they are compared, so one search may read the whole list.
        if (!m_rows.at(i))
            m_rows.ensure(i);
        if (FieldValues::same(m_dataset.fieldValueAt(i, *rf), result))
            return m_dataset.fieldValueAt(i, *kf);
    }
    return std::nullopt;
}

void DatasetLookup::clear()
{
    m_rowsByKey.clear();
    m_rows.dropIndexes();
}
