#pragma once

#include <QVariant>
#include <optional>

class Dataset;
class DatasetFields;
class DatasetStatement;
class Field;
class RowCache;
class CountedStatements;

// Finds the first row of a dataset holding a value: among the rows read, else by asking the
// engine for its position (by the rows that sort before it, else by numbering the rows in the
// list's own order), else by reading on block by block. A position the engine gives counts only
// when the snapshot holds the value there; listMoved() tells when the engine placed it where
// the snapshot holds another row, because other workstations added or removed rows since the
// list was read.
class RowLocator
{
public:
    RowLocator(Dataset &dataset, RowCache &rows, const DatasetFields &fields,
               const DatasetStatement &statement, CountedStatements &runner)
        : m_dataset(dataset), m_rows(rows), m_fields(fields), m_statement(statement), m_runner(runner)
    {
    }

    // The row holding the value (typed as the field's); nullopt when there is none (or, with
    // listMoved() set, when the engine places it where the snapshot has another row).
    std::optional<int> find(const Field &f, const QVariant &typedValue);

    bool listMoved() const { return m_listMoved; }
    void forgetListMoved() { m_listMoved = false; }

private:
    std::optional<int> findByOrder(const Field &f, const QVariant &typedValue);
    std::optional<int> findByNumber(const Field &f, const QVariant &typedValue);
    std::optional<int> findByReading(const Field &f, const QVariant &typedValue, int from);
    QVariant valueAt(int row, const Field &f);
    QVariant typed(const Field &f, const QVariant &raw) const;

    Dataset &m_dataset;
    RowCache &m_rows;
    const DatasetFields &m_fields;
    const DatasetStatement &m_statement;
    CountedStatements &m_runner;
    bool m_listMoved = false;           // a find saw rows moved since the list was read
    bool m_numberedUnconfirmed = false; // the engine numbered a match the snapshot lacks there
};
