/*
 * Adds four call figures to a report band: calls counted, calls resolved, and the minimum and
 * maximum turnaround. It registers one aggregate for each figure on the definition, then places
 * each value with its caption in rows below the band's current content, and grows the band to fit.
 * The band also becomes the definition's CSV line band, with one column per figure. The maximum
 * aggregate's name comes from the caller; the other three names are fixed.
 */
#include "CallStatistics.h"

#include "ReportDefinition.h"
#include "ReportDesign.h"
#include "Turnaround.h"

namespace CallStatistics {
namespace {

// Each row is the design's line height plus 2 units.
constexpr double kLine = ReportDesign::kLineHeight + 2;

QVariant turnaroundOrZero(const ReportContext &context)
{
    const QVariant v = context.value(QStringLiteral("TurnAround"));
    // A null turnaround counts as 0 in both the minimum and the maximum, so a call with no
    // turnaround brings the minimum down to 0.
    return v.isNull() ? QVariant(0.0) : v;
}

// A resolved date that reads as empty text is no resolution.
QVariant isResolved(const ReportContext &context)
{
    // Summed over rows, this gives the number of resolved calls: each row adds 1 or 0.
    return context.value(QStringLiteral("ResolvedDate")).toString().isEmpty() ? 0 : 1;
}

ReportValue formattedTurnaround(const QString &aggregateName)
{
    return [aggregateName](const ReportContext &context) {
        // The aggregate is read and formatted by FormatTurnaround each time the value is printed.
        return QVariant(FormatTurnaround(context.aggregate(aggregateName)));
    };
}

} // namespace

void add(ReportDefinition &definition, ReportBand &band, const QString &maximumName,
         const QString &resetGroup)
{
    const QString total = QStringLiteral("TotalCallsExpr");
    const QString resolved = QStringLiteral("ResolvedCallsExpr");
    const QString minimum = QStringLiteral("MinExpr");
    // Each aggregate is taken by value, so resetAfter changes the copy before it is moved into the
    // definition.
    for (ReportAggregate aggregate :
         {ReportAggregate::count(total), ReportAggregate::sum(resolved, isResolved),
          ReportAggregate::minimum(minimum, turnaroundOrZero),
          ReportAggregate::maximum(maximumName, turnaroundOrZero)}) {
        // With an empty resetGroup the figures run over the whole report; otherwise they restart
        // after each of that group's breaks.
        if (!resetGroup.isEmpty())
            aggregate.resetAfter(resetGroup);
        definition.addAggregate(std::move(aggregate));
    }

    const QFont value = ReportDesign::valueFont();
    const QFont caption = ReportDesign::captionFont();
    // The rows start 4 units below the band's old height: row n sits at top + n × kLine.
    const double top = band.height() + 4;
    auto line = [&](int row) { return top + row * kLine; };
    band.addAggregate(total, {0, line(0), 120, kLine})
        .setName(QStringLiteral("TotalCallsQRLabel"))
        .setFont(value);
    band.addLabel(QStringLiteral("Total Calls"), {130, line(0), 150, kLine}).setFont(caption);
    band.addAggregate(resolved, {0, line(1), 120, kLine})
        .setName(QStringLiteral("ResolvedCallsQRLabel"))
        .setFormat(QStringLiteral("0"))
        .setFont(value);
    band.addLabel(QStringLiteral("Resolved Calls"), {130, line(1), 150, kLine}).setFont(caption);
    band.addComputed(formattedTurnaround(minimum), {0, line(2), 120, kLine})
        .setName(QStringLiteral("MinTurnaroundQRLabel"))
        .setFont(value);
    band.addLabel(QStringLiteral("Min Turnaround"), {130, line(2), 150, kLine}).setFont(caption);
    band.addComputed(formattedTurnaround(maximumName), {0, line(3), 120, kLine})
        .setName(QStringLiteral("MaxTurnaroundQRLabel"))
        .setFont(value);
    band.addLabel(QStringLiteral("Max Turnaround"), {130, line(3), 150, kLine}).setFont(caption);
    // The band ends 4 units below the fourth row.
    band.setHeight(line(4) + 4);

    // The CSV export: one line of these figures each time the band prints.
    definition.setCsvLineBand(band);
    // Each CSV column is taken from the value control of that name and headed by the caption text.
    definition.addCsvColumn(QStringLiteral("TotalCallsQRLabel"), QStringLiteral("Total Calls"));
    definition.addCsvColumn(QStringLiteral("ResolvedCallsQRLabel"), QStringLiteral("Resolved Calls"));
    definition.addCsvColumn(QStringLiteral("MinTurnaroundQRLabel"), QStringLiteral("Min Turnaround"));
    definition.addCsvColumn(QStringLiteral("MaxTurnaroundQRLabel"), QStringLiteral("Max Turnaround"));
}

} // namespace CallStatistics
