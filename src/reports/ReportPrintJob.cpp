/*
 * Prints a laid-out report behind a progress window. Each entry point first gets a printer, either
 * the default one or one chosen in the print dialog, and then hands the pages to
 * printWithProgress. That function wraps ReportOutput::print with a "Printing page n of N"
 * callback that can cancel the job. The renderer overload first lays the report out into a
 * PageSpool under its own progress window, and that window is destroyed before printing starts.
 */
#include "ReportPrintJob.h"

#include "PageSpool.h"
#include "ReportError.h"
#include "ReportPrinters.h"
#include "ReportPrinting.h"
#include "ReportProgressWindow.h"
#include "ReportRenderer.h"

#include <QCoreApplication>
#include <QPrinter>

namespace ReportPrintJob {
namespace {

QString tr(const char *text) { return QCoreApplication::translate("ReportPrintJob", text); }

// A missing default printer becomes a ReportError here, so the printDirect overloads never go on
// with a null printer.
std::unique_ptr<QPrinter> defaultPrinter()
{
    std::unique_ptr<QPrinter> printer = ReportPrinters::instance().defaultPrinter();
    if (!printer)
        throw ReportError(tr("There is no printer to print on."));
    return printer;
}

} // namespace

bool printWithProgress(const PageSource &report, QPrinter &printer, QWidget *parent)
{
    ReportProgressWindow progress(tr("Printing"), parent);
    ReportOutput::PrintJob job;
    // The callback updates the window and returns false once Cancel is pressed, which makes
    // print() abort the job.
    job.progress = progress.pages(tr("Printing page %1 of %2"));
    return ReportOutput::print(report, printer, job);
}

bool printDirect(const PageSource &report, QWidget *parent)
{
    const std::unique_ptr<QPrinter> printer = defaultPrinter();
    return printWithProgress(report, *printer, parent);
}

bool printDirect(const ReportRenderer &renderer, Dataset &data, QWidget *parent)
{
    // The printer is looked up before any layout, so a missing printer fails before the data is
    // read.
    const std::unique_ptr<QPrinter> printer = defaultPrinter();
    PageSpool pages(renderer.heading());
    {
        ReportProgressWindow progress(tr("Printing"), parent);
        // The label shows step.pages + 1, so with 0 pages in step.pages it reads "Laying out page
        // 1".
        const bool laidOut = renderer.render(data, pages, progress.rows([](const ReportProgressStep &step) {
            return tr("Laying out page %1").arg(step.pages + 1);
        }));
        // When render returns false, nothing is printed and the caller gets false.
        if (!laidOut)
            return false;
    }
    return printWithProgress(pages, *printer, parent);
}

bool printChosen(const PageSource &report, QWidget *parent)
{
    const std::unique_ptr<QPrinter> printer =
        ReportPrinters::instance().choose(parent, report.pageCount());
    // A null printer from the dialog means nothing is printed, and the caller gets false.
    if (!printer)
        return false;
    return printWithProgress(report, *printer, parent);
}

} // namespace ReportPrintJob
