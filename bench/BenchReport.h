#pragma once

#include "BenchCommandLine.h"
#include "ReportDispatch.h"

#include <QDateTime>
#include <optional>

// The date-range report a command line names: --name KEY --from "YYYY-MM-DD HH:MM:SS" --to "...".
struct BenchReport
{
    const ReportDispatchEntry *entry;
    QDateTime from;
    QDateTime to;
};

// nullopt when an option is missing or malformed, or KEY names no date-range report.
inline std::optional<BenchReport> benchRangeReport(const BenchArgs &args)
{
    const ReportDispatchEntry *entry = ReportDispatch::find(args.value(QStringLiteral("--name")));
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    const QDateTime from = QDateTime::fromString(args.value(QStringLiteral("--from")), format);
    const QDateTime to = QDateTime::fromString(args.value(QStringLiteral("--to")), format);
    if (!entry || entry->parameter != ReportParameter::Range || !from.isValid() || !to.isValid())
        return std::nullopt;
    return BenchReport{entry, from, to};
}
