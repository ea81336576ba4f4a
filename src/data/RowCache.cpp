#include "RowCache.h"

#include "DatasetFields.h"
#include "DatasetStatement.h"
#include "DbError.h"
#include "FieldValues.h"
#include "SqlOrderBy.h"
#include "CountedStatements.h"

#include <QSqlError>
#include <algorithm>
#include <limits>

namespace {

void throwIfFailed(const QSqlError &error)
{
    if (error.isValid())
        throw DbError(error.databaseText().isEmpty() ? error.text() : error.databaseText());
}

} // namespace

RowCache::~RowCache() = default;

void RowCache::reset()
{
    endStream();
    m_rows.clear();
    m_loaded = 0;
    m_count = 0;
    m_rowIndex.clear();
    ++m_generation;
}

void RowCache::readFirst()
{
    // Nothing counts until the rows are read again: a read that fails leaves an empty list that
    // views can paint, never a count of rows that are gone.
    reset();
    if (m_forwardOnly) {
        startStream();
        return;
    }
    // One block first: most results (one organisation's calls) end within it.
    fetchInto(0, kBlockRows + 1, true);
    refineTypes();
    if (m_lastFetched <= kBlockRows) {
        m_count = m_lastFetched;
        m_rows.resize(m_count);
        return;
    }
    // A large result is read in blocks, each by a statement of its own: with the key closing
    // its order, rows of equal sort values come in the same order in every block.
    if (m_statement.closeOrder(m_fields, *m_runner.engine())) {
        m_rows.clear();
        m_loaded = 0;
        fetchInto(0, kBlockRows + 1, false);
    }
    QSqlQuery q = m_runner.run(QStringLiteral("SELECT COUNT(*) FROM (%1) vellomar_count")
                                   .arg(SqlOrderBy::withoutOuter(m_statement.native())),
                               m_statement.bindings());
    m_count = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    m_count = std::max(m_count, m_lastFetched);
    m_rows.resize(m_count);
    // A small result is read whole, in one more statement.
    if (m_count <= kWholeReadRows)
        fetchInto(m_lastFetched, m_count - m_lastFetched, false);
}

void RowCache::fetchInto(int offset, int limit, bool describeColumns)
{
    const QString sql = m_statement.native() + QStringLiteral(" LIMIT %1 OFFSET %2").arg(limit).arg(offset);
    QSqlQuery q = m_runner.run(sql, m_statement.bindings());
    if (describeColumns)
        describe(q);
    int row = offset;
    const int columns = m_fields.dataColumns();
    while (q.next()) {
        if (row >= m_rows.size())
            m_rows.resize(row + 1);
        if (!m_rows[row]) {
            std::vector<QVariant> raw(static_cast<size_t>(columns));
            for (int c = 0; c < columns; ++c)
                raw[size_t(c)] = q.value(c);
            store(row, std::move(raw));
        }
        ++row;
    }
    const QSqlError error = q.lastError();
    q.finish();
    throwIfFailed(error);
    m_lastFetched = row - offset;
}

void RowCache::describe(const QSqlQuery &executed)
{
    const auto columns = m_runner.engine()->describeColumns(executed);
    m_statement.setFoundTable(DatasetFields::originTable(columns));
    m_fields.build(columns, m_statement.updateTable());
}

void RowCache::store(int row, std::vector<QVariant> raw)
{
    auto r = std::make_unique<Row>();
    r->raw = std::move(raw);
    m_rows.set(row, std::move(r));
    ++m_loaded;
    for (RowIndex &index : m_rowIndex)
        indexRow(index, row);
}

void RowCache::refineTypes()
{
    // Expressions the engine gives no type for take the type of their first value.
    for (const auto &f : m_fields) {
        if (f->m_kind != Field::Kind::Data || !f->m_active || f->m_typeKnown)
            continue;
        for (int row = 0; row < m_rows.size(); ++row) {
            const Row *r = m_rows[row];
            if (!r)
                continue;
            const QVariant &v = r->raw[size_t(f->m_column)];
            if (v.isNull())
                continue;
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
                f->m_type = FieldType::Integer;
                break;
            case QMetaType::Double:
                f->m_type = FieldType::Float;
                break;
            default:
                break;
            }
            break;
        }
        f->m_typeKnown = true;
    }
}

void RowCache::ensure(int row)
{
    if (m_forwardOnly && row >= m_count)
        pull(row);
    if (row < 0 || row >= m_count || m_rows[row])
        return;
    if (m_forwardOnly) {
        fetchInto(row, 1, false);   // a row already let go, read again on its own
        return;
    }
    fetchInto(row / kBlockRows * kBlockRows, kBlockRows, false);
}

void RowCache::readAll()
{
    if (m_forwardOnly) {
        pull(std::numeric_limits<int>::max() - 1);
        return;
    }
    if (m_loaded >= m_count)
        return;
    int first = 0;
    while (first < m_count && m_rows[first])
        ++first;
    // Rows read before stay as read; the ones between are filled in.
    fetchInto(first, m_count - first, false);
}

void RowCache::insertEmpty(int at)
{
    auto empty = std::make_unique<Row>();
    empty->raw.assign(size_t(m_fields.dataColumns()), QVariant());
    m_rows.insert(at, std::move(empty));
    ++m_loaded;
    ++m_count;
    m_rowIndex.clear();   // the rows after it moved
}

void RowCache::erase(int at)
{
    m_rows.erase(at);
    --m_loaded;
    --m_count;
    m_rowIndex.clear();   // the rows after it moved
}

// --------------------------------------------------------------------- forward-only reading

void RowCache::startStream()
{
    m_releasedBelow = 0;
    m_count = 0;
    const QVariantMap params = m_statement.bindings();
    Engine *engine = m_runner.engine();
    m_stream = m_runner.run(engine->streamingStatement(m_statement.native(), params), params);
    describe(*m_stream);
    // The first block, as a block-wise read takes it, so expression columns get their types
    // from the same rows.
    pull(kBlockRows);
    refineTypes();
}

void RowCache::pull(int throughRow)
{
    if (!m_stream)
        return;
    const int columns = m_fields.dataColumns();
    while (m_count <= throughRow) {
        if (!m_stream->next()) {
            const QSqlError error = m_stream->lastError();
            endStream();
            throwIfFailed(error);
            return;
        }
        std::vector<QVariant> raw(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c)
            raw[size_t(c)] = m_stream->value(c);
        const int row = m_count++;
        m_rows.resize(m_count);
        store(row, std::move(raw));
    }
}

void RowCache::endStream()
{
    if (!m_stream)
        return;
    m_stream->finish();
    m_stream.reset();
}

// ------------------------------------------------------------------------------- row index

const RowCache::Row *RowCache::indexed(const QString &name, const Field &key, const QString &hashKey)
{
    auto &index = m_rowIndex[name];
    if (index.field != &key) {
        index.rows.clear();
        index.field = &key;
        for (int i = 0; i < m_count; ++i)
            if (m_rows[i])
                indexRow(index, i);
    }
    if (auto it = index.rows.constFind(hashKey); it != index.rows.constEnd())
        return m_rows[*it];
    return nullptr;
}

void RowCache::indexRow(RowIndex &index, int row) const
{
    const QString k = FieldValues::hashKey(
        FieldValues::typed(*m_runner.engine(), *index.field, m_rows[row]->raw[size_t(index.field->m_column)]));
    if (!index.rows.contains(k))
        index.rows.insert(k, row);
}
