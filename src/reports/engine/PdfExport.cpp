#include "PdfExport.h"

#include "PagePainter.h"
#include "PdfCanvas.h"
#include "PdfFile.h"
#include "PdfResources.h"
#include "PdfSyntax.h"
#include "ReportError.h"

#include <QDir>
#include <QSaveFile>

namespace ReportOutput {
namespace {

QByteArray ref(int object) { return QByteArray::number(object) + " 0 R"; }

// Writes the pages one by one as they are painted, then what names them.
class PdfReportWriter
{
public:
    explicit PdfReportWriter(QSaveFile &out) : m_file(out), m_resources(m_file) {}

    void write(const RenderedReport &report)
    {
        const int catalog = m_file.reserve();
        const int pages = m_file.reserve();
        const int resources = m_file.reserve();
        QByteArray kids;
        int count = 0;
        auto addPage = [&](const QSizeF &paper, const RenderedPage *page) {
            PdfCanvas canvas(m_resources, paper.height());
            if (page)
                PagePainter::paintPage(canvas, *page);
            const int content = m_file.addStream(canvas.finish());
            const int object = m_file.addObject(
                "<<\n/Type /Page\n/Parent " + ref(pages) + "\n/MediaBox [0 0 " +
                PdfSyntax::number(paper.width()) + " " + PdfSyntax::number(paper.height()) +
                "]\n/Resources " + ref(resources) + "\n/Contents " + ref(content) + "\n>>");
            kids += ref(object) + (++count % 8 ? " " : "\n");
        };
        for (const RenderedPage &page : report.pages())
            addPage(page.size(), &page);
        if (count == 0)
            addPage(report.pageSize(), nullptr);   // a file of no pages is no PDF: one blank sheet
        m_resources.write(resources);
        m_file.writeObject(pages, "<<\n/Type /Pages\n/Kids [" + kids + "]\n/Count " +
                                      QByteArray::number(count) + "\n>>");
        m_file.writeObject(catalog, "<<\n/Type /Catalog\n/Pages " + ref(pages) + "\n>>");
        const QDateTime made =
            report.runDateTime().isValid() ? report.runDateTime() : QDateTime::currentDateTime();
        const int info = m_file.addObject(
            "<<\n/Title " + PdfSyntax::textString(report.title()) +
            "\n/Creator (Vellomar)\n/Producer (Vellomar)\n/CreationDate (" + PdfSyntax::date(made) + ")\n>>");
        m_file.finish(catalog, info);
    }

    bool ok() const { return m_file.ok(); }

private:
    PdfFile m_file;
    PdfResources m_resources;
};

} // namespace

void writePdf(const RenderedReport &report, const QString &fileName)
{
    const QString shown = QDir::toNativeSeparators(fileName);
    QSaveFile out(fileName);
    if (!out.open(QIODevice::WriteOnly))
        throw ReportError(QStringLiteral("The PDF file %1 cannot be written.").arg(shown));
    PdfReportWriter writer(out);
    writer.write(report);
    if (!writer.ok() || !out.commit())
        throw ReportError(QStringLiteral("The PDF file %1 could not be completed.").arg(shown));
}

} // namespace ReportOutput
