#pragma once

#include "Engine.h"
#include "Field.h"

#include <QString>
#include <memory>
#include <vector>

class Dataset;

// The fields of a dataset: the data fields of its current result in the result's order, then
// those no longer returned (kept inactive), then the lookup and calculated fields its owner
// added. Fields live as long as the dataset.
class DatasetFields
{
public:
    explicit DatasetFields(Dataset *owner) : m_owner(owner) {}

    const std::vector<std::unique_ptr<Field>> &all() const { return m_fields; }
    auto begin() const { return m_fields.begin(); }
    auto end() const { return m_fields.end(); }
    size_t size() const { return m_fields.size(); }
    int dataColumns() const { return m_dataColumns; }   // values in each stored row

    Field *find(const QString &name) const;     // the active one first; nullptr when none
    Field &add(const QString &name, Field::Kind kind, FieldType type, int size);

    // The table the result's first column from a table comes from.
    static QString originTable(const std::vector<Engine::ColumnInfo> &columns);
    // Data fields for the columns of a result; those of the same name are kept. Columns of any
    // table but the update table are read-only.
    void build(const std::vector<Engine::ColumnInfo> &columns, const QString &updateTable);

    // The one result column so named, or taken from that table's column; nullptr when there
    // is none or its name is not the result's only one of that spelling.
    const Field *resultField(const QString &table, const QString &column) const;
    // The data field holding the update table's primary key.
    Field *keyField(const QString &updateTable) const;

private:
    Dataset *m_owner;
    std::vector<std::unique_ptr<Field>> m_fields;
    int m_dataColumns = 0;
};
