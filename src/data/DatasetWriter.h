#pragma once

#include "RowCache.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <vector>

class DatasetFields;
class DatasetStatement;
class CountedStatements;

// Writes one row of a dataset to its update table: an INSERT of the new row, an UPDATE of the
// values changed, a DELETE. An UPDATE or DELETE finds the row by every value it was read with,
// so that a change another workstation made meanwhile is refused (DbError::Kind::Conflict)
// rather than overwritten.
class DatasetWriter
{
public:
    DatasetWriter(CountedStatements &runner, const DatasetStatement &statement, const DatasetFields &fields)
        : m_runner(runner), m_statement(statement), m_fields(fields)
    {
    }

    // values: the typed values of the data fields; they take what the table holds afterwards
    // (a yes/no column never empty, a new auto-number key), and so does the row.
    void insert(RowCache::Row &row, std::vector<QVariant> &values);
    // The values of the touched fields, in the row too.
    void update(RowCache::Row &row, const std::vector<QVariant> &values, const std::vector<bool> &touched);
    void remove(const RowCache::Row &row);

private:
    QString originalsCondition(const RowCache::Row &row, QVariantMap &params) const;
    [[noreturn]] void conflict(const RowCache::Row &row) const;

    CountedStatements &m_runner;
    const DatasetStatement &m_statement;
    const DatasetFields &m_fields;
};
