/*
 * Holds what a dataset reads and builds the engine statement for it. selectSql chooses a saved
 * query, then a table, then the plain statement, and translates the result for the engine.
 * Parameters are rescanned from the statement text while scanning is on, and bindings turns them
 * into the values bound at run time. use and closeOrder manage m_native, the statement every read
 * runs. closeOrder gives it a deterministic ORDER BY that orderingOf works out, and keeps that
 * result in m_ordering so a later use of the same statement gets the closed form again.
 */
#include "DatasetStatement.h"

#include "DatasetFields.h"
#include "DbError.h"
#include "Engine.h"
#include "SqlDialect.h"
#include "SqlOrderBy.h"

#include <algorithm>
#include <optional>

// ------------------------------------------------------------------------------------ source

void DatasetStatement::clear()
{
    // Only the source is forgotten; parameters, index, sort settings, m_native and m_ordering
    // stay.
    m_sql.clear();
    m_table.clear();
    m_savedQuery.clear();
    m_updateTableFound.clear();
}

void DatasetStatement::setSql(const QString &jetSql)
{
    m_sql = jetSql;
    // The parameter list follows the new text, when scanning is on.
    takeParamsFromText();
}

void DatasetStatement::setSortField(const QString &field, bool ascending)
{
    m_sortField = field;
    m_sortAscending = ascending;
}

QString DatasetStatement::selectSql(Engine *engine, const QStringList &masterFields) const
{
    if (!engine)
        throw DbError(QStringLiteral("The dataset has no database connection."), DbError::Kind::Usage);
    QString jet;
    // A saved query outranks a table, and a table outranks the plain statement.
    if (!m_savedQuery.isEmpty()) {
        jet = engine->savedQuerySql(m_savedQuery);
    } else if (!m_table.isEmpty()) {
        jet = QStringLiteral("SELECT * FROM ") + SqlDialect::bracketName(m_table);
        QStringList conditions;
        // Each master field becomes an equality against a parameter of the same name; for example,
        // masterFields {"CustID"} gives "WHERE <CustID> = :CustID", with the name written by
        // bracketName.
        for (const QString &f : masterFields)
            conditions << SqlDialect::bracketName(f) + QStringLiteral(" = :") + f;
        if (!conditions.isEmpty())
            jet += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
        QStringList order;
        // A sort field overrides the index name; with neither set, the table is read with no ORDER
        // BY.
        if (!m_sortField.isEmpty()) {
            order << SqlDialect::bracketName(m_sortField) +
                         (m_sortAscending ? QString() : QStringLiteral(" DESC"));
        } else if (!m_indexName.isEmpty()) {
            const auto *t = SchemaCatalog::findTable(m_table);
            bool found = false;
            if (t)
                for (const auto &ix : t->indexes)
                    if (m_indexName.compare(QLatin1String(ix.name), Qt::CaseInsensitive) == 0) {
                        // An index's columns are stored as one comma-separated list, and each
                        // column becomes one ORDER BY term in that order.
                        for (const QString &c : QString::fromLatin1(ix.columns).split(u','))
                            order << SqlDialect::bracketName(c.trimmed());
                        found = true;
                    }
            // A table that is missing from the catalog is reported the same way as a missing
            // index.
            if (!found)
                throw DbError(QStringLiteral("The table %1 has no index named %2.").arg(m_table, m_indexName),
                              DbError::Kind::NotFound);
        }
        if (!order.isEmpty())
            jet += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    } else {
        jet = m_sql;
    }
    if (jet.trimmed().isEmpty())
        throw DbError(QStringLiteral("The dataset has no statement to run."), DbError::Kind::Usage);
    // The statement is built in the source dialect and only then translated, so its trailing
    // semicolon is removed from the engine's text.
    return Engine::withoutTrailingSemicolon(engine->translate(jet));
}

// -------------------------------------------------------------------------------- parameters

void DatasetStatement::takeParamsFromText()
{
    // With scanning off, the list stays as the owner set it.
    if (!m_paramScanning)
        return;
    std::vector<Param> fresh;
    for (const QString &name : SqlDialect::parameterNames(m_sql)) {
        Param p;
        p.name = name;
        // A name already known keeps its type, typed flag and value but takes the new text's
        // spelling; parameters the text no longer names are dropped, including ones added through
        // addParam.
        for (const Param &old : m_params)
            if (old.name.compare(name, Qt::CaseInsensitive) == 0)
                p = Param{name, old.type, old.typed, old.value};
        fresh.push_back(p);
    }
    m_params = fresh;
}

void DatasetStatement::setParamScanning(bool on)
{
    m_paramScanning = on;
    if (on)
        takeParamsFromText();
}

void DatasetStatement::addParam(const QString &name, FieldType type)
{
    for (Param &p : m_params)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0) {
            p.type = type;
            p.typed = true;
            return;
        }
    // A new parameter has a null value until setParamValue sets one.
    m_params.push_back(Param{name, type, true, QVariant()});
}

void DatasetStatement::setParamValue(const QString &name, const QVariant &value)
{
    for (Param &p : m_params)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0) {
            p.value = value;
            return;
        }
    // An unknown name is accepted for a table because selectSql turns master fields into
    // parameters that the text does not declare.
    if (!m_table.isEmpty()) {   // a table's master fields are parameters too
        m_params.push_back(Param{name, FieldType::Integer, false, value});
        return;
    }
    throw DbError(QStringLiteral("The parameter %1 does not exist.").arg(name), DbError::Kind::NotFound);
}

QVariant DatasetStatement::paramValue(const QString &name) const
{
    for (const Param &p : m_params)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return p.value;
    return {};
}

QVariantMap DatasetStatement::bindings() const
{
    QVariantMap map;
    for (const Param &p : m_params) {
        QVariant v = p.value;
        // Only typed, non-null values are converted; for example, a typed Integer parameter
        // holding the string "42" binds as the number 42, while Text, Memo and DateTime values
        // pass through unchanged.
        if (!v.isNull() && p.typed) {
            switch (p.type) {
            case FieldType::Integer: v = v.toInt(); break;
            case FieldType::Float: v = v.toDouble(); break;
            case FieldType::Boolean: v = v.toBool(); break;
            default: break;
            }
        }
        map.insert(p.name, v);
    }
    return map;
}

// ---------------------------------------------------------------------------------- ordering

void DatasetStatement::use(const QString &statement)
{
    // A statement whose ordering was worked out before runs in its closed form; any other
    // statement runs as given.
    m_native = statement == m_ordering.statement ? m_ordering.native : statement;
}

bool DatasetStatement::closeOrder(const DatasetFields &fields, const Engine &engine)
{
    // Nothing to do when the current statement is already the closed form of the last ordering.
    if (m_native == m_ordering.native)
        return false;
    m_ordering = orderingOf(m_native, fields, engine);
    // m_ordering is kept even when the statement comes back unchanged, so ordered() becomes true
    // and there is nothing to read again.
    if (m_ordering.native == m_native)
        return false;
    m_native = m_ordering.native;
    return true;
}

DatasetStatement::Ordering DatasetStatement::orderingOf(const QString &statement, const DatasetFields &fields,
                                                        const Engine &engine) const
{
    // Every block and every position lookup must see the rows in one order, whatever plan the
    // engine picks for each statement. The order is closed by the key, or, without one, by every
    // column (rows equal on all of them are the same to whoever reads them), added by place in
    // the result (a name may be ambiguous among joined tables); a statement without an ORDER BY
    // gets one. The terms spell the order for finding a row's position by the rows before it;
    // an order of expressions, or of a column the statement around this one cannot name, has
    // none.
    Ordering ordering{statement, statement, {}};
    const auto clause = SqlOrderBy::findOuter(statement);
    std::optional<std::vector<Ordering::Term>> terms(std::in_place);
    if (clause) {
        const auto named = SqlOrderBy::columns(QStringView(statement).mid(clause->terms));
        // An ORDER BY this code cannot split into columns still runs, but it has no terms.
        if (!named)
            terms.reset();
        for (const SqlOrderBy::Column &c : named ? *named : std::vector<SqlOrderBy::Column>()) {
            const Field *f = fields.resultField(c.table, c.column);
            if (!f) {
                terms.reset();
                break;
            }
            terms->push_back({engine.quoteName(f->m_name), f->m_column, c.descending, c.nullsFirst});
        }
    }
    // When the terms have been dropped, this returns false, so the key or every column is added
    // even if the clause already names it.
    const auto ordered = [&terms](const Field *f) {
        return terms && std::any_of(terms->cbegin(), terms->cend(), [f](const Ordering::Term &t) {
                   return t.column == f->m_column;
               });
    };
    // Missing values first, spelt out: the server's own default puts them last.
    QStringList added;
    const auto add = [&](const Field *f, bool nullable) {
        // Terms are added by 1-based place in the result; for example, a column with m_column 2
        // and nullable set adds "3 NULLS FIRST", and the key is added with no nulls clause.
        added << QString::number(f->m_column + 1) +
                     (nullable ? QStringLiteral(" NULLS FIRST") : QString());
        // The terms have to name the column, so a name shared by more than one result column drops
        // them; the positional term still goes into the statement.
        if (terms && fields.resultField(QString(), f->m_name) != f)
            terms.reset();
        if (terms)
            terms->push_back({engine.quoteName(f->m_name), f->m_column, false, true});
    };
    // A key alone makes the order total; without one, every active data column the order lacks is
    // added.
    if (const Field *key = fields.keyField(updateTable())) {
        if (!ordered(key))
            add(key, false);
    } else {
        for (const auto &f : fields)
            if (f->m_kind == Field::Kind::Data && f->m_active && !ordered(f.get()))
                add(f.get(), true);
    }
    // For example, with key a at column 0, "SELECT a, b FROM t ORDER BY b" becomes "SELECT a, b
    // FROM t ORDER BY b, 1", with terms for b and then a.
    if (!added.isEmpty())
        ordering.native += (clause ? QStringLiteral(", ") : QStringLiteral(" ORDER BY ")) +
                           added.join(QStringLiteral(", "));
    if (terms)
        ordering.terms = std::move(*terms);
    return ordering;
}
