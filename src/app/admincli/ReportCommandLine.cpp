/*
 * The report command of the report module. It checks the options and finds the report in the
 * dispatch table and then in the database. It writes the file, showing progress on a terminal, and
 * stops on Ctrl+C. reportParameters() turns --from/--to or --call-id into run parameters according
 * to the entry's parameter kind. report() connects, checks tblReport and hands write() a progress
 * callback that both draws the counter and says whether to go on.
 */
#include "ReportCommandLine.h"

#include "AdminArguments.h"
#include "DbError.h"
#include "Engine.h"
#include "InterruptRequest.h"
#include "ReportCommand.h"
#include "WholeNumber.h"

#include <QElapsedTimer>
#include <unistd.h>

namespace {

// The run's values from --from/--to or --call-id, as far as the report asks for them; any of
// them given to a report that does not ask for it is refused.
ReportRunParameters reportParameters(const ReportDispatchEntry &entry,
                                     const QMap<QString, QString> &options)
{
    const QString from = QStringLiteral("--from");
    const QString to = QStringLiteral("--to");
    const QString callId = QStringLiteral("--call-id");
    const bool range = entry.parameter == ReportParameter::Range;
    const bool call = entry.parameter == ReportParameter::CallId;
    // Options the report does not take are refused before their values are checked, so a report
    // without parameters rejects even a malformed --from.
    if (!range && (options.contains(from) || options.contains(to)))
        throw AdminUsageError{QStringLiteral("The report %1 takes no --from or --to.").arg(entry.key)};
    if (!call && options.contains(callId))
        throw AdminUsageError{QStringLiteral("The report %1 takes no --call-id.").arg(entry.key)};
    if (range) {
        if (!options.contains(from) || !options.contains(to))
            throw AdminUsageError{QStringLiteral("The report %1 covers a date range: give --from and "
                                            "--to as \"YYYY-MM-DD HH:MM:SS\".")
                                 .arg(entry.key)};
        const QDateTime start = ReportCommand::parseDateTime(options.value(from));
        const QDateTime end = ReportCommand::parseDateTime(options.value(to));
        // Checked in this order, so when both are malformed the message names --from.
        for (const auto &[option, value] : {std::pair{from, start}, std::pair{to, end}})
            if (!value.isValid())
                throw AdminUsageError{QStringLiteral("%1 needs a date and time written \"YYYY-MM-DD "
                                                "HH:MM:SS\", not '%2'.")
                                     .arg(option, options.value(option))};
        return ReportRunParameters::range(start, end);
    }
    if (call) {
        if (!options.contains(callId))
            throw AdminUsageError{QStringLiteral("The report %1 is about one call: give --call-id N.")
                                 .arg(entry.key)};
        const std::optional<int> number = parseWholeNumber(options.value(callId));
        if (!number)
            throw AdminUsageError{QStringLiteral("--call-id needs a whole number, not '%1'.")
                                 .arg(options.value(callId))};
        return ReportRunParameters::call(*number);
    }
    return {};
}

} // namespace

int ReportCommandLine::report(AdminArguments &p)
{
    p.expectWords(1);
    const QString key = p.required(QStringLiteral("--name"));
    const bool pdf = p.has(QStringLiteral("--pdf"));
    // Equal means both or neither was given, so --pdf together with --csv is refused just like no
    // file at all.
    if (pdf == p.has(QStringLiteral("--csv")))
        throw AdminUsageError{
            QStringLiteral("Give the file to write: --pdf FILE or --csv FILE, one of them.")};
    const QString file = p.required(pdf ? QStringLiteral("--pdf") : QStringLiteral("--csv"));
    // The name is looked up before connecting, so a mistyped name costs no password prompt and no
    // connection.
    const ReportDispatchEntry *entry = ReportDispatch::find(key);
    if (!entry) {
        QStringList keys;
        for (const ReportDispatchEntry &e : ReportDispatch::table())
            keys << e.key;
        throw DbError(QStringLiteral("There is no report called '%1' (letter case counts). The "
                                     "reports are: %2.").arg(key, keys.join(QStringLiteral(", "))),
                      DbError::Kind::NotFound);
    }
    // The parameters are checked before connect() as well, for the same reason.
    const ReportRunParameters parameters = reportParameters(*entry, p.options);
    auto engine = connect(p, p.has(QStringLiteral("--read-only")));
    engine->setStatementTimeout(0);   // a batch job, however large the report
    // isListed compares case-sensitively, matching the "letter case counts" of the lookup above.
    if (!ReportCommand::isListed(*engine, key))
        throw DbError(QStringLiteral("The database lists no report '%1' in tblReport.").arg(key),
                      DbError::Kind::NotFound);
    const ReportCommand::Format format = pdf ? ReportCommand::Format::Pdf : ReportCommand::Format::Csv;
    // On a terminal, how far it has come, on one line written over; Ctrl+C stops it anywhere.
    const bool terminal = isatty(STDERR_FILENO);
    // Held for the whole write: SIGINT only sets its flag, and the progress callback turns that
    // into a stop.
    const InterruptRequest interrupt;
    QElapsedTimer sinceShown;
    bool shown = false;
    auto show = [&](const ReportProgressStep &step) {
        err() << "\r" << (pdf ? QStringLiteral("%1 pages, %2 rows").arg(step.pages).arg(step.lines)
                             : QStringLiteral("%1 rows").arg(step.lines))
              << "... (Ctrl+C stops)";
        err().flush();
        shown = true;
        sinceShown.restart();
    };
    const ReportCommand::Written written =
        ReportCommand::write(*engine, *entry, parameters, format, file, [&](const ReportProgressStep &step) {
            // Redrawn at most every 200 ms. The first step always shows, because the timer has not
            // been started yet; later steps show only once 200 ms have passed.
            if (terminal && (!sinceShown.isValid() || sinceShown.elapsed() >= 200))
                show(step);
            // Returning false asks the writer to stop and leave no file.
            return !interrupt.requested();
        });
    // Ends the overwritten progress line so that the next message starts on a line of its own.
    if (shown) {
        err() << "\n";
        err().flush();
    }
    if (!written.complete) {
        err() << "Cancelled: " << file << " was not written.\n";
        err().flush();
        // A cancelled run writes nothing on out, only its message on err.
        return kCancelled;
    }
    out() << ReportCommand::describe(written, format, file) << "\n";
    out().flush();
    return 0;
}
