/*
 * Prints a report on a QPrinter. It takes the page range and copy count from the job, or else from
 * the printer's own settings. A printer set to a PDF file is handed to writePdf. Any other printer
 * gets every chosen page painted on paper of the report's layout, with the whole range repeated
 * once per copy. The progress callback is asked before each page and can abort the job.
 */
#include "ReportPrinting.h"

#include "PagePainter.h"
#include "PdfExport.h"
#include "RenderedReport.h"
#include "ReportError.h"

#include <QPainter>
#include <QPrinter>

namespace ReportOutput {

bool print(const PageSource &report, QPrinter &printer, const PrintJob &job)
{
    int from = job.fromPage;
    int to = job.toPage;
    // With no range in the job, the printer's range is used only when it is set to PageRange with
    // a start above 0. For example, a printer range of 3 to 5 prints pages 3 to 5; otherwise page
    // 1 to the last page is printed.
    if (from <= 0 && to <= 0) {
        const bool ranged = printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0;
        from = ranged ? printer.fromPage() : 1;
        to = ranged ? printer.toPage() : report.pageCount();
    }
    from = std::max(from, 1);
    // An end past the report is clipped: toPage 10 on a 4-page report prints through page 4. A
    // start still past the end after this throws.
    to = std::min(to <= 0 ? report.pageCount() : to, report.pageCount());
    if (from > to)
        throw ReportError(QStringLiteral("There is nothing to print: the report has %1 page(s).")
                              .arg(report.pageCount()));
    const int copies = job.copies > 0 ? job.copies : std::max(1, printer.copyCount());
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        return writePdf(report, printer.outputFileName(), from, to, job.progress, copies);

    QPageLayout layout = report.pageLayout();
    // Zero margins and a full page keep the printer from adding its own margins to the report's
    // layout.
    layout.setMinimumMargins(QMarginsF());
    layout.setMargins(QMarginsF());
    printer.setFullPage(true);
    printer.setPageLayout(layout);
    printer.setCopyCount(1);   // the copies are printed here, collated
    if (printer.docName().isEmpty())
        printer.setDocName(report.title());

    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("The printer %1 cannot be opened.").arg(printer.printerName()));
    // For example, 2 copies of pages 3 to 5 give a total of 6. The done counter runs 0 to 5 across
    // both copies.
    const int total = copies * (to - from + 1);
    int done = 0;
    for (int copy = 0; copy < copies; ++copy) {
        for (int page = from; page <= to; ++page, ++done) {
            if (job.progress && !job.progress(done, total)) {
                // Aborting drops the pages already sent, and false tells the caller the job was
                // cancelled.
                printer.abort();
                return false;
            }
            // A new sheet starts only before the second and later pages, including the first page
            // of each later copy, so no blank sheet leads.
            if (done > 0)
                printer.newPage();
            painter.save();
            PagePainter::scaleToPoints(painter);
            PagePainter::paintPage(painter, *report.pageAt(page - 1));
            painter.restore();
        }
    }
    if (!painter.end())
        throw ReportError(QStringLiteral("The report could not be printed on %1.").arg(printer.printerName()));
    return true;
}

} // namespace ReportOutput
