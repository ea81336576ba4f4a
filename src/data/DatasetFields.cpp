/*
 * Maps a result's column descriptions onto the dataset's Field objects and answers name lookups
 * over them. build runs for each new result and reuses Field objects whose names match its
 * columns, so existing pointers stay valid across re-reads. It also sets each field's m_active
 * flag, its m_column (its place in a stored row), its origin table and column, and its m_index
 * (its place in the list). find, resultField and keyField only search that list, so they give
 * current answers only after build has run for the current result.
 */
#include "DatasetFields.h"

namespace {

// Any type the switch does not list falls back to Text.
FieldType fieldTypeOf(SchemaCatalog::ColumnType t)
{
    using C = SchemaCatalog::ColumnType;
    switch (t) {
    case C::AutoNumber:
    case C::Long:
    case C::Short:
    case C::Word:
        return FieldType::Integer;
    case C::Double:
        return FieldType::Float;
    case C::YesNo:
        return FieldType::Boolean;
    case C::DateTime:
        return FieldType::DateTime;
    case C::Memo:
        return FieldType::Memo;
    case C::Text:
        return FieldType::Text;
    }
    return FieldType::Text;
}

} // namespace

Field *DatasetFields::find(const QString &name) const
{
    // Active fields are searched first, so an inactive data field left over from an earlier result
    // never hides a current field of the same name; an inactive one is returned only when no
    // active field matches.
    for (const auto &f : m_fields)
        if (f->m_active && f->m_name.compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    for (const auto &f : m_fields)
        if (f->m_name.compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

Field &DatasetFields::add(const QString &name, Field::Kind kind, FieldType type, int size)
{
    auto *f = new Field(m_owner, name, kind, type, size);
    // The new field goes last, so its index is the old size; build renumbers every field anyway.
    f->m_index = int(m_fields.size());
    m_fields.emplace_back(f);
    return *f;
}

QString DatasetFields::originTable(const std::vector<Engine::ColumnInfo> &columns)
{
    for (const auto &c : columns)
        if (!c.table.isEmpty())
            return c.table;
    return QString();
}

void DatasetFields::build(const std::vector<Engine::ColumnInfo> &columns, const QString &update)
{
    // Every data field starts inactive; the column loop below reactivates each one it reuses.
    for (auto &f : m_fields)
        if (f->m_kind == Field::Kind::Data)
            f->m_active = false;
    std::vector<std::unique_ptr<Field>> data, others;
    for (auto &f : m_fields)
        (f->m_kind == Field::Kind::Data ? data : others).push_back(std::move(f));
    m_fields.clear();

    std::vector<std::unique_ptr<Field>> ordered;
    for (size_t i = 0; i < columns.size(); ++i) {
        const auto &c = columns[i];
        std::unique_ptr<Field> f;
        // Reusing a field moves it out of data and leaves null there, so each old field is taken
        // at most once; a second column with the same name as the first gets a new Field.
        for (auto &old : data)
            if (old && !old->m_active && old->m_name.compare(c.name, Qt::CaseInsensitive) == 0) {
                f = std::move(old);
                break;
            }
        const FieldType type = fieldTypeOf(c.type);
        if (!f)
            f.reset(new Field(m_owner, c.name, Field::Kind::Data, type, c.size));
        f->m_type = type;
        // Only text columns keep a size; for example, a Long column reported with size 4 gets 0.
        f->m_size = c.type == SchemaCatalog::ColumnType::Text ? c.size : 0;
        f->m_typeKnown = c.typeKnown;
        f->m_columnType = c.type;
        f->m_active = true;
        f->m_column = int(i);
        f->m_originTable = c.table;
        f->m_originColumn = c.column;
        // Writable only when the column comes from the update table and is not an autonumber; a
        // column with no origin table is read-only.
        f->m_alwaysReadOnly = c.type == SchemaCatalog::ColumnType::AutoNumber || c.table.isEmpty() ||
                              c.table.compare(update, Qt::CaseInsensitive) != 0;
        ordered.push_back(std::move(f));
    }
    for (auto &old : data)
        if (old)
            ordered.push_back(std::move(old));   // no longer returned: kept inactive
    for (auto &o : others)
        ordered.push_back(std::move(o));
    m_fields = std::move(ordered);
    // Renumbering makes m_index match each field's place again after the three groups were joined.
    for (size_t i = 0; i < m_fields.size(); ++i)
        m_fields[i]->m_index = int(i);
    m_dataColumns = int(columns.size());
}

const Field *DatasetFields::resultField(const QString &table, const QString &column) const
{
    const Field *found = nullptr;
    for (const auto &f : m_fields) {
        if (f->m_kind != Field::Kind::Data || !f->m_active)
            continue;
        const bool named = table.isEmpty()
                               ? f->m_name.compare(column, Qt::CaseInsensitive) == 0
                               : f->m_originTable.compare(table, Qt::CaseInsensitive) == 0 &&
                                     f->m_originColumn.compare(column, Qt::CaseInsensitive) == 0;
        if (!named)
            continue;
        if (found)
            return nullptr;
        found = f.get();
    }
    // With a table given, the match must also be the only active data field of its name; for
    // example, if columns a.id and b.id are both named id, resultField("a", "id") finds one field,
    // but the name check finds two, so nullptr is returned.
    if (!found || table.isEmpty())
        return found;
    return resultField(QString(), found->m_name) == found ? found : nullptr;
}

Field *DatasetFields::keyField(const QString &table) const
{
    const auto *t = SchemaCatalog::findTable(table);
    if (!t)
        return nullptr;
    // Primary key columns are tried in the catalog's order, and the first one present among the
    // active data fields is returned, so a composite key yields only one of its columns.
    for (const auto &c : t->columns)
        if (c.primaryKey)
            for (const auto &f : m_fields)
                if (f->m_kind == Field::Kind::Data && f->m_active &&
                    f->m_originTable.compare(table, Qt::CaseInsensitive) == 0 &&
                    f->m_originColumn.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
                    return f.get();
    return nullptr;
}
