#pragma once

class Dataset;
class PageSource;
class QPrinter;
class QWidget;
class ReportRenderer;

// Printing a laid-out report with a progress window that can cancel it.
namespace ReportPrintJob {

// Prints on the printer as it is set (copies, page range), showing "Printing page n of N" over
// the parent. False when the user cancelled; a ReportError when the printer fails.
bool printWithProgress(const PageSource &report, QPrinter &printer, QWidget *parent);

// Straight to the default printer; a ReportError when there is no printer.
bool printDirect(const PageSource &report, QWidget *parent);
// The report laid out page by page into a spool on disk (with a window that shows how far it
// has come and can stop it), then printed straight to the default printer.
bool printDirect(const ReportRenderer &renderer, Dataset &data, QWidget *parent);

// Through the print dialog; false when the dialog or the progress window was cancelled.
bool printChosen(const PageSource &report, QWidget *parent);

} // namespace ReportPrintJob
