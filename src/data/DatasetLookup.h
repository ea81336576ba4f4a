#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

class Dataset;
class DatasetFields;
class DatasetStatement;
class RowCache;
class CountedStatements;

// A dataset as the list another dataset's lookup fields look in: the row whose key field holds a
// key, through the rows already read (by an index of the key column), else by one query for
// that key, remembered until the list is read again.
class DatasetLookup
{
public:
    DatasetLookup(Dataset &dataset, RowCache &rows, const DatasetFields &fields,
               const DatasetStatement &statement, CountedStatements &runner)
        : m_dataset(dataset), m_rows(rows), m_fields(fields), m_statement(statement), m_runner(runner)
    {
    }

    std::optional<std::vector<QVariant>> row(const QString &keyField, const QVariant &key);
    std::optional<QVariant> result(const QString &keyField, const QVariant &key, const QString &resultField);
    // The key of the first row whose result field holds the value (reads the rows in turn).
    std::optional<QVariant> keyOf(const QString &resultField, const QVariant &result, const QString &keyField);

    // Forgets the rows looked up and the row indexes: the rows were read again or changed.
    void clear();

private:
    Dataset &m_dataset;
    RowCache &m_rows;
    const DatasetFields &m_fields;
    const DatasetStatement &m_statement;
    CountedStatements &m_runner;
    // key field (lower case) -> FieldValues::hashKey of a key -> the row, or none
    QHash<QString, QHash<QString, std::optional<std::vector<QVariant>>>> m_rowsByKey;
};
