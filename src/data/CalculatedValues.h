#pragma once

#include <QHash>
#include <QVariant>
#include <vector>

// The values of a dataset's calculated fields: those worked out for each row (kept until the
// row changes or the rows are re-read), and those of the row being worked out now.
class CalculatedValues
{
public:
    // The values kept for a row, by field index; nullptr when there are none.
    const std::vector<QVariant> *kept(int row) const
    {
        const auto it = m_kept.constFind(row);
        return it == m_kept.constEnd() ? nullptr : &*it;
    }
    void keep(int row) { m_kept.insert(row, m_values); }
    void forget(int row) { m_kept.remove(row); }
    void clear() { m_kept.clear(); }
    // A row was inserted (by = +1) or removed (-1) at `from`: the rows after it move.
    void shift(int from, int by);

    // The row being worked out, -1 when none; and its values by field index.
    int row() const { return m_row; }
    QVariant value(int fieldIndex) const
    {
        return m_values.size() > size_t(fieldIndex) ? m_values[size_t(fieldIndex)] : QVariant();
    }
    void setValue(int fieldIndex, const QVariant &value) { m_values[size_t(fieldIndex)] = value; }

    // A row's values being worked out, for as long as it lives; calculations nest (a calculated
    // field may read another row's), each restoring the one it interrupted.
    class Calculation
    {
    public:
        Calculation(CalculatedValues &values, int row, size_t fields)
            : m_values(values), m_savedRow(values.m_row), m_saved(std::move(values.m_values))
        {
            values.m_row = row;
            values.m_values.assign(fields, QVariant());
        }
        ~Calculation()
        {
            m_values.m_row = m_savedRow;
            m_values.m_values = std::move(m_saved);
        }
        Calculation(const Calculation &) = delete;
        Calculation &operator=(const Calculation &) = delete;

    private:
        CalculatedValues &m_values;
        int m_savedRow;
        std::vector<QVariant> m_saved;
    };

private:
    QHash<int, std::vector<QVariant>> m_kept;
    int m_row = -1;
    std::vector<QVariant> m_values;
};
