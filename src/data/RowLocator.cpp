#include "RowLocator.h"

#include "Dataset.h"
#include "DatasetFields.h"
#include "DatasetStatement.h"
#include "FieldValues.h"
#include "RowCache.h"
#include "SqlOrderBy.h"
#include "CountedStatements.h"

QVariant RowLocator::valueAt(int row, const Field &f) { return m_dataset.fieldValueAt(row, f); }

QVariant RowLocator::typed(const Field &f, const QVariant &raw) const
{
    return FieldValues::typed(*m_runner.engine(), f, raw);
}

std::optional<int> RowLocator::find(const Field &f, const QVariant &typedValue)
{
    m_numberedUnconfirmed = false;
    const int count = m_rows.count();
    // Among the rows read: the first match counts only when no unread row lies before it.
    int firstUnread = count;
    for (int i = 0; i < count; ++i)
        if (!m_rows.at(i)) {
            firstUnread = i;
            break;
        }
    for (int i = 0; i < firstUnread; ++i)
        if (FieldValues::same(valueAt(i, f), typedValue))
            return i;
    if (firstUnread == count && !(m_rows.forwardOnly() && m_rows.streaming()))
        return std::nullopt;
    // Ask the engine for the position of the first match instead of reading every row: by the
    // rows that sort before it, else by numbering the rows in the list's own (closed) order.
    if (f.m_kind == Field::Kind::Data && m_statement.ordered()) {
        if (const auto found = findByOrder(f, typedValue))
            return *found < 0 ? std::nullopt : found;
        if (const auto found = findByNumber(f, typedValue))
            return *found < 0 ? std::nullopt : found;
    }
    // Lookup and calculated values exist only here, and a position the snapshot does not
    // confirm is worth nothing: read on, block by block, in the very order the list is read.
    const std::optional<int> read = findByReading(f, typedValue, firstUnread);
    // The engine numbered a row holding the value that the snapshot lacks: rows were added
    // since the list was read.
    if (!read && m_numberedUnconfirmed)
        m_listMoved = true;
    return read;
}

std::optional<int> RowLocator::findByReading(const Field &f, const QVariant &typedValue, int from)
{
    for (int i = from;; ++i) {
        if (m_rows.forwardOnly())
            m_rows.ensure(i);   // a forward-only list counts only the rows pulled so far
        if (i >= m_rows.count())
            return std::nullopt;
        if (FieldValues::same(valueAt(i, f), typedValue))
            return i;
    }
}

std::optional<int> RowLocator::findByNumber(const Field &f, const QVariant &typedValue)
{
    // The list's statement has its order closed (DatasetStatement::closeOrder), so the engine
    // numbers the rows of it as the blocks read them. -1 when no row holds the value; nullopt
    // when the snapshot holds another row at that place.
    m_numberedUnconfirmed = false;
    const QString &native = m_statement.native();
    if (!SqlOrderBy::findOuter(native))
        return std::nullopt;
    QVariantMap params = m_statement.bindings();
    params.insert(QStringLiteral("vellomar_key"), typedValue);
    QSqlQuery q = m_runner.run(
        QStringLiteral("SELECT vellomar_n, vellomar_v FROM (SELECT row_number() OVER () AS "
                       "vellomar_n, %1 AS vellomar_v FROM (%2) vellomar_rows) vellomar_numbered "
                       "WHERE vellomar_v = :vellomar_key ORDER BY vellomar_n")
            .arg(m_runner.engine()->quoteName(f.m_name), native),
        params);
    std::optional<int> index;
    // The engine compares texts without case; the dataset looks for the exact value.
    while (!index && q.next())
        if (FieldValues::same(typed(f, q.value(1)), typedValue))
            index = q.value(0).toInt() - 1;
    q.finish();
    if (!index)
        return -1;
    if (*index >= 0 && *index < m_rows.count()) {
        m_rows.ensure(*index);
        if (m_rows.at(*index) && FieldValues::same(valueAt(*index, f), typedValue))
            return *index;
    }
    m_numberedUnconfirmed = true;
    return std::nullopt;
}

std::optional<int> RowLocator::findByOrder(const Field &f, const QVariant &typedValue)
{
    // The first row holding the value, then its position as the number of rows that sort before
    // it: a few index ranges counted, where numbering the rows reads the whole result. -1 when
    // no row holds the value; nullopt when the order cannot tell the position.
    const auto &terms = m_statement.ordering().terms;
    if (!m_statement.ordered() || terms.empty())
        return std::nullopt;
    Engine &engine = *m_runner.engine();
    const QString rows =
        QStringLiteral("(%1) vellomar_rows").arg(SqlOrderBy::withoutOuter(m_statement.native()));
    const QString andText = QStringLiteral(" AND ");
    // NULL's place spelt out: both engines read NULLS FIRST and NULLS LAST.
    QStringList order;
    for (const DatasetStatement::Ordering::Term &t : terms)
        order << t.name + (t.descending ? QStringLiteral(" DESC") : QString()) +
                     (t.nullsFirst ? QStringLiteral(" NULLS FIRST")
                                   : QStringLiteral(" NULLS LAST"));
    QVariantMap params = m_statement.bindings();
    params.insert(QStringLiteral("vellomar_key"), typedValue);
    QSqlQuery q = m_runner.run(
        QStringLiteral("SELECT * FROM %1 WHERE %2 = :vellomar_key ORDER BY %3")
            .arg(rows, engine.quoteName(f.m_name), order.join(QStringLiteral(", "))),
        params);
    const int columns = m_fields.dataColumns();
    std::optional<std::vector<QVariant>> match;
    // The engine compares texts without case; the dataset looks for the exact value.
    while (!match && q.next())
        if (FieldValues::same(typed(f, q.value(f.m_column)), typedValue)) {
            match.emplace(size_t(columns));
            for (int c = 0; c < columns; ++c)
                (*match)[size_t(c)] = q.value(c);
        }
    q.finish();
    if (!match)
        return -1;

    // Before it: the rows before it on the first term, those level with it on the first and
    // before it on the second, and so on, with the rows without a value where the term puts
    // them. Level with it on every term: the rows tied with it.
    QStringList before, level;
    for (size_t i = 0; i < terms.size(); ++i) {
        const DatasetStatement::Ordering::Term &t = terms[i];
        const QVariant &v = (*match)[size_t(t.column)];
        const QString levelSoFar = level.isEmpty() ? QString() : level.join(andText) + andText;
        if (v.isNull()) {
            if (!t.nullsFirst)
                before << levelSoFar + t.name + QStringLiteral(" IS NOT NULL");
            level << t.name + QStringLiteral(" IS NULL");
            continue;
        }
        const QString param = QStringLiteral("vellomar_o%1").arg(i);
        params.insert(param, v);
        if (t.nullsFirst)
            before << levelSoFar + t.name + QStringLiteral(" IS NULL");
        const QString sortsBefore = t.descending ? QStringLiteral(" > :") : QStringLiteral(" < :");
        before << levelSoFar + t.name + sortsBefore + param;
        level << t.name + QStringLiteral(" = :") + param;
    }
    QStringList counts;
    for (const QString &condition : before)
        counts << QStringLiteral("(SELECT COUNT(*) FROM %1 WHERE %2)").arg(rows, condition);
    if (counts.isEmpty())
        counts << QStringLiteral("0");
    QSqlQuery c = m_runner.run(QStringLiteral("SELECT %1, (SELECT COUNT(*) FROM %2 WHERE %3)")
                                   .arg(counts.join(QStringLiteral(" + ")), rows, level.join(andText)),
                               params);
    const int index = c.next() ? c.value(0).toInt() : -1;
    const int ties = index >= 0 ? c.value(1).toInt() : 0;
    c.finish();
    if (index < 0)
        return std::nullopt;
    if (index >= m_rows.count()) {
        m_listMoved = true;   // rows were added before it since the list was counted
        return -1;
    }
    if (ties == 1 && !m_rows.at(index)) {
        m_rows.store(index, std::move(*match));
        return index;
    }
    // Tied rows come in no set order, and rows once read stay as read: the row at that place
    // must hold the value.
    m_rows.ensure(index);
    if (m_rows.at(index) && FieldValues::same(valueAt(index, f), typedValue))
        return index;
    if (ties == 1) {
        m_listMoved = true;   // the only row in its place, yet the list holds another there
        return -1;
    }
    return std::nullopt;
}
