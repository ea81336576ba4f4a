#pragma once

#include "PageSource.h"
#include "ReportWalk.h"

#include <QString>
#include <functional>
#include <memory>

class Dataset;
class ReportRenderer;

namespace ReportOutput {

// Writes a PDF file page by page as the pages come, one PDF page per report page on paper of
// the report's size, its texts in the report's fonts (embedded, searchable and copyable). Only
// the page being written is held. The file is written under a temporary name and takes its own
// name at finish(): a writer destroyed before that leaves no file behind, and a file that was
// there before stays as it was.
class PdfWriter final : public PageSink
{
public:
    // Raises a ReportError when the file cannot be written.
    PdfWriter(const QString &fileName, const ReportHeading &heading);
    ~PdfWriter() override;

    void addPage(RenderedPage page) override;
    // Raises a ReportError when the file could not be completed.
    void finish();

private:
    class Document;
    std::unique_ptr<Document> m_document;
};

// Collated copies of pages from..to (1-based, inclusive; 0 and 0: every page) of the report;
// `progress` is called before each page with the pages done and the pages in all, and answers
// false to stop (no file is left then). Raises a ReportError when the file cannot be written.
bool writePdf(const PageSource &report, const QString &fileName, int fromPage = 0, int toPage = 0,
              const std::function<bool(int done, int total)> &progress = {}, int copies = 1);

// The report laid out straight into the file, page by page; false when the progress said stop
// (no file is left then).
bool writePdf(const ReportRenderer &renderer, Dataset &data, const QString &fileName,
              const ReportProgress &progress = {}, ReportProgressStep *done = nullptr);

} // namespace ReportOutput
