/*
 * Keeps each aggregate's running figures for one run. The constructor checks names and resolves
 * each aggregate's reset group to an index. addRow() then feeds every row to every aggregate, and
 * groupEnded() restarts those tied to a group whose footer has printed, so value() and tally()
 * read totals since the last restart.
 */
#include "RunningAggregates.h"

#include "DateTimeText.h"
#include "ReportError.h"

#include <QDateTime>
#include <optional>

namespace {

std::optional<double> numberOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (value.typeId() == QMetaType::QDateTime)
        return DateTimeText::toDays(value.toDateTime());
    if (value.typeId() == QMetaType::QDate)
        return DateTimeText::toDays(value.toDate().startOfDay());
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return d;
}

} // namespace

void RunningAggregates::Running::restart()
{
    count = 0;
    sum = 0;
    extreme = 0;
    hasValue = false;
    // A tally keeps its figures in its own object, so a restart makes a fresh one.
    if (definition->kind() == ReportAggregate::Kind::Tally)
        tally = definition->makeTally();
}

RunningAggregates::RunningAggregates(const std::vector<ReportAggregate> &aggregates,
                                     const QStringList &groupNames)
{
    m_running.reserve(aggregates.size());
    for (const ReportAggregate &a : aggregates) {
        // Names clash without regard to case, as running() looks them up.
        for (const Running &r : m_running)
            if (r.definition->name().compare(a.name(), Qt::CaseInsensitive) == 0)
                throw ReportError(QStringLiteral("The report has two aggregates named %1.").arg(a.name()));
        int group = -1;
        if (!a.resetGroup().isEmpty()) {
            // Group names, unlike aggregate names, must match exactly.
            group = int(groupNames.indexOf(a.resetGroup()));
            if (group < 0)
                throw ReportError(QStringLiteral("The aggregate %1 restarts after the group %2, which the "
                                                 "report does not have.")
                                      .arg(a.name(), a.resetGroup()));
        }
        // The entry points into the caller's vector, which must outlive this object.
        m_running.push_back({&a, group});
        m_running.back().restart();
    }
}

void RunningAggregates::addRow(const ReportContext &context)
{
    for (Running &r : m_running) {
        // Every row counts, even one whose value is null: values 3, null and 5 give count 3, sum 8
        // and minimum 3.
        ++r.count;
        if (r.tally) {
            r.tally->add(context);
            continue;
        }
        const auto &expression = r.definition->expression();
        if (!expression)
            continue;
        const std::optional<double> v = numberOf(expression(context));
        if (!v)
            continue;
        r.sum += *v;
        switch (r.definition->kind()) {
        case ReportAggregate::Kind::Minimum:
            // The first value seeds the extreme, since hasValue is set only after this switch.
            r.extreme = r.hasValue ? std::min(r.extreme, *v) : *v;
            break;
        case ReportAggregate::Kind::Maximum:
            r.extreme = r.hasValue ? std::max(r.extreme, *v) : *v;
            break;
        default:
            break;
        }
        r.hasValue = true;
    }
}

void RunningAggregates::groupEnded(int groupIndex)
{
    for (Running &r : m_running)
        if (r.resetGroup == groupIndex)
            r.restart();
}

const RunningAggregates::Running &RunningAggregates::running(const QString &name) const
{
    for (const Running &r : m_running)
        if (r.definition->name().compare(name, Qt::CaseInsensitive) == 0)
            return r;
    throw ReportError(QStringLiteral("The report has no aggregate named %1.").arg(name));
}

QVariant RunningAggregates::value(const QString &name) const
{
    const Running &r = running(name);
    switch (r.definition->kind()) {
    case ReportAggregate::Kind::Count:
        return QVariant(r.count);
    case ReportAggregate::Kind::Sum:
        return QVariant(r.sum);
    case ReportAggregate::Kind::Minimum:
    case ReportAggregate::Kind::Maximum:
        return r.hasValue ? QVariant(r.extreme) : QVariant();
    // A tally has no single value, so it reads as null here; its figures come through tally().
    case ReportAggregate::Kind::Tally:
        break;
    }
    return {};
}

const ReportTally &RunningAggregates::tally(const QString &name) const
{
    const Running &r = running(name);
    if (!r.tally)
        throw ReportError(QStringLiteral("The aggregate %1 is no tally.").arg(name));
    return *r.tally;
}
