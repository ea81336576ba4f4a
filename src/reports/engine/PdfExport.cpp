/*
 * Writes a PDF file through PdfFile, one page at a time. Document reserves the object numbers of
 * the catalog, the root page tree and the shared resources before any page, because each page
 * refers to them before they are written. Pages hang from intermediate tree nodes that close every
 * kPagesPerNode pages, so only the current node's kid list stays in memory. finish() writes the
 * objects that depend on every page, then commits the QSaveFile; the writePdf functions feed pages
 * into a PdfWriter and call finish() only when progress did not stop them.
 */
#include "PdfExport.h"

#include "PageGeometry.h"
#include "PagePainter.h"
#include "PdfCanvas.h"
#include "PdfFile.h"
#include "PdfResources.h"
#include "PdfSyntax.h"
#include "RenderedReport.h"
#include "ReportError.h"
#include "ReportRenderer.h"

#include <QDir>
#include <QSaveFile>
#include <optional>

namespace ReportOutput {
namespace {

QByteArray ref(int object) { return QByteArray::number(object) + " 0 R"; }

QString shown(const QString &fileName) { return QDir::toNativeSeparators(fileName); }

} // namespace

// The pages one by one as they are painted, then what names them.
class PdfWriter::Document
{
public:
    Document(const QString &fileName, const ReportHeading &heading)
        : m_out(fileName), m_heading(heading)
    {
        if (!m_out.open(QIODevice::WriteOnly))
            throw ReportError(QStringLiteral("The PDF file %1 cannot be written.").arg(shown(fileName)));
        m_file.emplace(m_out);
        m_resources.emplace(*m_file);
        m_catalog = m_file->reserve();
        m_pages = m_file->reserve();
        m_resourcesObject = m_file->reserve();
    }

    void addPage(const QSizeF &paper, const RenderedPage *page)
    {
        PdfCanvas canvas(*m_resources, paper.height());
        if (page)
            PagePainter::paintPage(canvas, *page);
        // The first page of each node reserves that node's number, since the page's /Parent must
        // name it before the node is written.
        if (m_nodePages == 0)
            m_node = m_file->reserve();
        const int content = m_file->addStream(canvas.finish());
        const int object = m_file->addObject(
            "<<\n/Type /Page\n/Parent " + ref(m_node) + "\n/MediaBox [0 0 " +
            PdfSyntax::number(paper.width()) + " " + PdfSyntax::number(paper.height()) +
            "]\n/Resources " + ref(m_resourcesObject) + "\n/Contents " + ref(content) + "\n>>");
        // The kid list breaks its line after every eighth reference.
        m_nodeKids += ref(object) + (++m_nodePages % 8 ? " " : "\n");
        ++m_count;
        if (m_nodePages == kPagesPerNode)
            closeNode();
    }

    void finish()
    {
        if (m_count == 0)   // a file of no pages is no PDF: one blank sheet
            addPage(PageGeometry::paperSize(m_heading.layout), nullptr);
        if (m_nodePages > 0)
            closeNode();
        // The resources object is written last because it lists everything the pages used.
        m_resources->write(m_resourcesObject);
        m_file->writeObject(m_pages, "<<\n/Type /Pages\n/Kids [" + m_nodes + "]\n/Count " +
                                         QByteArray::number(m_count) + "\n>>");
        m_file->writeObject(m_catalog, "<<\n/Type /Catalog\n/Pages " + ref(m_pages) + "\n>>");
        const QDateTime made =
            m_heading.runDateTime.isValid() ? m_heading.runDateTime : QDateTime::currentDateTime();
        const int info = m_file->addObject("<<\n/Title " + PdfSyntax::textString(m_heading.title) +
                                           "\n/Creator (Vellomar)\n/Producer (Vellomar)\n/CreationDate (" +
                                           PdfSyntax::date(made) + ")\n>>");
        m_file->finish(m_catalog, info);
        // The file takes its name only here; a writer destroyed before commit() leaves no file.
        if (!m_file->ok() || !m_out.commit())
            throw ReportError(
                QStringLiteral("The PDF file %1 could not be completed.").arg(shown(m_out.fileName())));
    }

private:
    // The pages hang from nodes of so many under the root, so that what is kept of them while
    // the file is written does not grow with the number of pages.
    static constexpr int kPagesPerNode = 256;

    void closeNode()
    {
        m_file->writeObject(m_node, "<<\n/Type /Pages\n/Parent " + ref(m_pages) + "\n/Kids [" +
                                        m_nodeKids + "]\n/Count " + QByteArray::number(m_nodePages) +
                                        "\n>>");
        m_nodes += ref(m_node) + (++m_nodeCount % 8 ? " " : "\n");
        m_nodeKids.clear();
        m_nodePages = 0;
    }

    QSaveFile m_out;   // first: the file writer below is gone before it
    ReportHeading m_heading;
    std::optional<PdfFile> m_file;
    std::optional<PdfResources> m_resources;
    int m_catalog = 0;
    int m_pages = 0;
    int m_resourcesObject = 0;
    int m_count = 0;          // pages
    int m_node = 0;           // the node the pages now go under
    QByteArray m_nodeKids;    // its pages
    int m_nodePages = 0;
    QByteArray m_nodes;       // the nodes written
    int m_nodeCount = 0;
};

PdfWriter::PdfWriter(const QString &fileName, const ReportHeading &heading)
    : m_document(std::make_unique<Document>(fileName, heading))
{
}

PdfWriter::~PdfWriter() = default;

void PdfWriter::addPage(RenderedPage page) { m_document->addPage(page.size(), &page); }

void PdfWriter::finish() { m_document->finish(); }

bool writePdf(const PageSource &report, const QString &fileName, int fromPage, int toPage,
              const std::function<bool(int done, int total)> &progress, int copies)
{
    const int from = fromPage > 0 ? fromPage : 1;
    // For example, 0, 0 with a 5-page report and 2 copies gives pages 1 to 5 and a total of 10. A
    // toPage past the end is cut to the last page. A range with no pages writes no report page,
    // and finish() then adds one blank sheet.
    const int to = toPage > 0 ? std::min(toPage, report.pageCount()) : report.pageCount();
    PdfWriter writer(fileName, report.heading());
    const int total = std::max(0, to - from + 1) * std::max(1, copies);
    int done = 0;
    for (int copy = 0; copy < std::max(1, copies); ++copy)
        for (int page = from; page <= to; ++page, ++done) {
            // Returning here skips finish(), so the writer is destroyed uncommitted.
            if (progress && !progress(done, total))
                return false;
            // Pages are numbered from 1 here and indexed from 0 in the source.
            writer.addPage(*report.pageAt(page - 1));
        }
    writer.finish();
    return true;
}

bool writePdf(const ReportRenderer &renderer, Dataset &data, const QString &fileName,
              const ReportProgress &progress, ReportProgressStep *done)
{
    PdfWriter writer(fileName, renderer.heading());
    if (!renderer.render(data, writer, progress, done))
        return false;
    writer.finish();
    return true;
}

} // namespace ReportOutput
