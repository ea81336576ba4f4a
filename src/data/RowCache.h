#pragma once

#include "RowTable.h"

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

class DatasetFields;
class DatasetStatement;
class Field;
class CountedStatements;

// The rows of a dataset's result as read so far, by position.
//
// Rows are read in blocks of kBlockRows as they are needed, each block by a short statement of
// its own. A small result is read whole when it is first read; a large one gets its exact count
// from a COUNT query, and its statement has its order closed by the key (see
// DatasetStatement::closeOrder) so that every block sees the rows in one order. Rows once read
// stay as read until the next readFirst().
//
// Forward-only reading runs the statement once and pulls its rows in order; the count is then
// the rows pulled so far, and rows before the cursor can be let go.
class RowCache
{
public:
    static constexpr int kBlockRows = 50;
    static constexpr int kWholeReadRows = 250;      // results up to this size are read whole

    struct Row
    {
        std::vector<QVariant> raw;      // as the engine gave them, the originals of an update
    };

    RowCache(CountedStatements &runner, DatasetStatement &statement, DatasetFields &fields)
        : m_runner(runner), m_statement(statement), m_fields(fields)
    {
    }
    ~RowCache();

    int count() const { return m_count; }
    int loaded() const { return m_loaded; }         // rows read (or inserted) so far
    Row *at(int row) const { return m_rows[row]; }  // null: not read yet (or let go)
    bool isLoaded(int row) const { return row >= 0 && row < m_rows.size() && m_rows[row] != nullptr; }

    void setForwardOnly(bool on) { m_forwardOnly = on; }
    bool forwardOnly() const { return m_forwardOnly; }
    bool streaming() const { return m_stream.has_value(); }   // a forward-only read goes on
    int releasedBelow() const { return m_releasedBelow; }

    // Forgets every row (and ends a forward-only read).
    void reset();
    // Reads the result again from its start. When it fails, the rows are left empty.
    void readFirst();
    // Reads the row when it is not read yet (forward-only: pulls on through it).
    void ensure(int row);
    void pull(int throughRow);          // forward-only: reads on until that row is read or the rows end
    void readAll();                     // every row not read yet, by one statement
    // Forward-only: lets the rows before that one go; released(row) for each one let go.
    template <typename Released>
    void releaseBefore(int row, Released released);

    void store(int row, std::vector<QVariant> raw);
    void insertEmpty(int at);           // an empty row at that place, the rows after it moved down
    void erase(int at);

    // The first row read whose key field's value has that hashKey (FieldValues), through an
    // index kept for each key column (name in lower case); nullptr when none.
    const Row *indexed(const QString &name, const Field &key, const QString &hashKey);
    void dropIndexes() { m_rowIndex.clear(); }

private:
    // Rows read so far, by the value of one key column: built once when a lookup first needs it,
    // then kept up to date as blocks are read, dropped when rows move or are re-read.
    struct RowIndex
    {
        QHash<QString, int> rows;       // key value -> row holding it
        const Field *field = nullptr;
    };
    void indexRow(RowIndex &index, int row) const;

    void fetchInto(int offset, int limit, bool describe);
    void describe(const QSqlQuery &executed);
    void refineTypes();
    void startStream();
    void endStream();

    CountedStatements &m_runner;
    DatasetStatement &m_statement;
    DatasetFields &m_fields;
    RowTable<Row, kBlockRows> m_rows;   // null: not read yet
    int m_count = 0;
    int m_loaded = 0;
    int m_lastFetched = 0;
    int m_generation = 0;
    QHash<QString, RowIndex> m_rowIndex;

    bool m_forwardOnly = false;
    std::optional<QSqlQuery> m_stream;  // the open statement of a forward-only read
    int m_releasedBelow = 0;            // rows before this one were let go
};

template <typename Released>
void RowCache::releaseBefore(int row, Released released)
{
    for (; m_releasedBelow < row; ++m_releasedBelow) {
        if (!m_rows[m_releasedBelow])
            continue;
        m_rows.set(m_releasedBelow, nullptr);
        released(m_releasedBelow);
        --m_loaded;
    }
    if (!m_rowIndex.isEmpty())
        m_rowIndex.clear();
}
