/*
 * Answers a band's questions about the current row: each field name is looked up in the data once
 * and kept in a slot, and a slot's value is read from its field again only after rowMoved() has
 * advanced the row count.
 */
#include "ReportContext.h"

#include "Dataset.h"
#include "Field.h"
#include "ReportError.h"
#include "RunningAggregates.h"

ReportContext::ReportContext(Dataset &data, const RunningAggregates *aggregates,
                             const QDateTime &runDateTime)
    : m_data(data), m_aggregates(aggregates), m_runDateTime(runDateTime)
{
}

bool ReportContext::hasRow() const { return !m_data.isEmpty(); }

ReportContext::Slot &ReportContext::slot(const QString &name) const
{
    auto it = m_fields.find(name);
    if (it != m_fields.end())
        return *it;
    const Field *f = m_data.findField(name);
    if (!f)
        throw ReportError(QStringLiteral("The report uses the field %1, which its data does not have.")
                              .arg(name));
    // Only known fields get a slot; an unknown name throws each time it is asked for.
    return *m_fields.insert(name, Slot{f, QVariant()});
}

const QVariant &ReportContext::valueIn(Slot &slot) const
{
    // readAt starts at 0 and m_row at 1, so the first read of a slot always fetches; after that a
    // value is fetched once per cursor move, however many controls ask.
    if (slot.readAt != m_row) {
        slot.value = slot.field->value();
        slot.readAt = m_row;
    }
    return slot.value;
}

const Field &ReportContext::field(const QString &name) const { return *slot(name).field; }

QVariant ReportContext::value(const QString &name) const { return valueIn(slot(name)); }

bool ReportContext::isNull(const QString &name) const { return valueIn(slot(name)).isNull(); }

QString ReportContext::displayText(const QString &name) const
{
    Slot &s = slot(name);
    return s.field->formatValue(valueIn(s));
}

QVariant ReportContext::aggregate(const QString &name) const
{
    // A context made without running aggregates treats every name as unknown.
    if (!m_aggregates)
        throw ReportError(QStringLiteral("The report has no aggregate named %1.").arg(name));
    return m_aggregates->value(name);
}

const ReportTally &ReportContext::tallyNamed(const QString &name) const
{
    if (!m_aggregates)
        throw ReportError(QStringLiteral("The report has no aggregate named %1.").arg(name));
    return m_aggregates->tally(name);
}

ReportCondition fieldNotNull(const QString &fieldName)
{
    return [fieldName](const ReportContext &context) { return !context.isNull(fieldName); };
}
