/*
 * Runs one report by name. It looks the name up in the dispatch table, asks for the parameter the
 * entry needs, prepares the document, and hands the renderer and the main query to the preview or
 * print service. Errors from prepare reach the caller. Errors from building the renderer or from
 * the output are caught here, shown through the Prompter and reported as OutputFailed.
 */
#include "ReportRun.h"

#include "BusyCursor.h"
#include "DbError.h"
#include "Prompter.h"
#include "ReportDocument.h"
#include "ReportError.h"

#include <optional>

namespace ReportRun {

Outcome run(const QString &reportName, bool preview, const Services &services)
{
    const ReportDispatchEntry *entry = ReportDispatch::find(reportName);
    if (!entry)
        return Outcome::NotAReport;

    ReportRunParameters parameters;
    if (entry->parameter == ReportParameter::Range) {
        // A missing prompt service counts as a cancelled prompt, just as an empty answer does.
        const auto range = services.promptRange ? services.promptRange() : std::nullopt;
        if (!range)
            return Outcome::Cancelled;
        parameters = *range;
    } else if (entry->parameter == ReportParameter::CallId) {
        const auto callId = services.promptCallId ? services.promptCallId() : std::nullopt;
        if (!callId)
            return Outcome::Cancelled;
        parameters = ReportRunParameters::call(*callId);
    }

    // The optional lets the busy cursor be dropped early, before the preview or print windows and
    // before the error message.
    std::optional<BusyCursor> busy(std::in_place);
    const std::unique_ptr<ReportDocument> document =
        prepare(*entry, parameters, services.createDocument);
    std::optional<QString> failure;
    try {
        const ReportRenderer renderer = document->renderer();
        // The preview and the printer's progress window take the normal cursor.
        busy.reset();
        if (preview)
            services.preview(renderer, document->ReportADOQuery());
        else
            services.print(renderer, document->ReportADOQuery());
    } catch (const ReportError &e) {
        failure = e.message();
    } catch (const DbError &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    if (failure) {
        // Reset again because an exception from renderer() skips the reset inside the try.
        busy.reset();
        Prompter::instance().message(*failure, Prompter::Kind::Error);
        return Outcome::OutputFailed;
    }
    return Outcome::Shown;
}

} // namespace ReportRun
