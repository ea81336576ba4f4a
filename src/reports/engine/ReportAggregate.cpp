/*
 * Named constructors fill the private constructor with a kind and an expression; count carries no
 * expression, and tally an empty one plus the factory that makes its tally.
 */
#include "ReportAggregate.h"

ReportAggregate::ReportAggregate(const QString &name, Kind kind, ReportValue expression)
    : m_name(name), m_kind(kind), m_expression(std::move(expression))
{
}

ReportAggregate ReportAggregate::count(const QString &name) { return {name, Kind::Count, {}}; }

ReportAggregate ReportAggregate::sum(const QString &name, ReportValue expression)
{
    return {name, Kind::Sum, std::move(expression)};
}

ReportAggregate ReportAggregate::minimum(const QString &name, ReportValue expression)
{
    return {name, Kind::Minimum, std::move(expression)};
}

ReportAggregate ReportAggregate::maximum(const QString &name, ReportValue expression)
{
    return {name, Kind::Maximum, std::move(expression)};
}

ReportAggregate ReportAggregate::tally(const QString &name, TallyFactory make)
{
    ReportAggregate aggregate(name, Kind::Tally, {});
    aggregate.m_makeTally = std::move(make);
    return aggregate;
}

ReportAggregate &ReportAggregate::resetAfter(const QString &groupName)
{
    // Returns the aggregate itself so a definition can chain it, as in
    // ReportAggregate::count(name).resetAfter(group).
    m_resetGroup = groupName;
    return *this;
}
