#pragma once

#include "Field.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <vector>

class DatasetFields;
class Engine;

// What a dataset reads: a statement, a table (sorted by an index or on one column) or a saved
// query, with its parameters; and the engine's statement of the current open, with the order
// that its block reads close it with.
class DatasetStatement
{
public:
    struct Param
    {
        QString name;
        FieldType type = FieldType::Text;
        bool typed = false;         // declared by the owner rather than taken from the text
        QVariant value;
    };

    // The order of a statement's rows in terms of its result columns: the columns its ORDER BY
    // names, then the key column when they lack it. Worked out when a statement first gives a
    // large result; later runs of the same statement read in that order from their first row.
    struct Ordering
    {
        struct Term
        {
            QString name;           // of the result column, as the engine writes it
            int column = 0;
            bool descending = false;
            bool nullsFirst = true;     // where the order puts the rows without a value
        };
        QString statement;          // as the source gives it
        QString native;             // what every read runs: the key added to the ORDER BY
        std::vector<Term> terms;    // empty: an order the dataset cannot read
    };

    // --- the source: setting one forgets the others ------------------------------------------
    void clear();                   // no statement, table or saved query
    void setSql(const QString &jetSql);
    const QString &sql() const { return m_sql; }
    void setTable(const QString &table) { m_table = table; }
    const QString &table() const { return m_table; }
    void setIndexName(const QString &index) { m_indexName = index; }
    void setSortField(const QString &field, bool ascending);
    void setSavedQuery(const QString &name) { m_savedQuery = name; }
    const QString &savedQuery() const { return m_savedQuery; }
    // The table, or the one the result's columns come from (setFoundTable, from each read).
    QString updateTable() const { return m_table.isEmpty() ? m_updateTableFound : m_table; }
    void setFoundTable(const QString &table) { m_updateTableFound = table; }

    // The engine's statement for the source. A table keeps the rows whose masterFields equal
    // the parameters of those names.
    QString selectSql(Engine *engine, const QStringList &masterFields) const;

    // --- parameters ------------------------------------------------------------------------
    void setParamScanning(bool on);
    bool paramScanning() const { return m_paramScanning; }
    const std::vector<Param> &params() const { return m_params; }
    std::vector<Param> &params() { return m_params; }
    void addParam(const QString &name, FieldType type);
    void setParamValue(const QString &name, const QVariant &value);   // throws for an unknown name
    QVariant paramValue(const QString &name) const;
    QVariantMap bindings() const;

    // --- the statement every read runs -------------------------------------------------------
    // Takes the statement of an open: the closed order worked out for it before, else as it is.
    void use(const QString &statement);
    const QString &native() const { return m_native; }
    const Ordering &ordering() const { return m_ordering; }
    bool ordered() const { return m_ordering.native == m_native; }
    // Closes the order of a statement that gave a large result (see orderingOf); true when the
    // statement changed and its rows must be read again.
    bool closeOrder(const DatasetFields &fields, const Engine &engine);

private:
    void takeParamsFromText();
    Ordering orderingOf(const QString &statement, const DatasetFields &fields, const Engine &engine) const;

    QString m_sql;
    QString m_table;
    QString m_indexName;
    QString m_sortField;
    bool m_sortAscending = true;
    QString m_savedQuery;
    QString m_updateTableFound;
    bool m_paramScanning = true;
    std::vector<Param> m_params;
    QString m_native;                   // the statement of the current open, translated
    Ordering m_ordering;                // of the last statement that gave a large result
};
