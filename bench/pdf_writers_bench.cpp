// Writes one date-range report to PDF by one of two writers, in the same streaming run, so that
// the program's own PDF writer can be weighed against Qt's: QPdfWriter painted page by page
// through QPainter, as a print dialog's "Print to File (PDF)" writes.
//
//   pdf_writers_bench --database DB --workgroup WG --user NAME --name KEY
//                     --from "YYYY-MM-DD HH:MM:SS" --to "YYYY-MM-DD HH:MM:SS"
//                     --writer own|qt --pdf FILE
//
// Prints "writer: N pages in S s, F MB file, peak resident R MB". The password comes from
// VELLOMAR_PASSWORD.
#include "BenchReport.h"
#include "PagePainter.h"
#include "PdfExport.h"
#include "ReportDocument.h"
#include "ReportRun.h"
#include "ResidentMemory.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include <cstdio>
#include <exception>

namespace {

// The pages painted on a QPdfWriter as they come.
class QtPdfSink final : public PageSink
{
public:
    QtPdfSink(const QString &fileName, const ReportHeading &heading) : m_writer(fileName)
    {
        QPageLayout layout = heading.layout;
        layout.setMinimumMargins(QMarginsF());
        layout.setMargins(QMarginsF());
        m_writer.setPageLayout(layout);
        m_writer.setTitle(heading.title);
        m_writer.setCreator(QStringLiteral("Vellomar"));
    }
    void addPage(RenderedPage page) override
    {
        if (!m_painter.isActive())
            m_painter.begin(&m_writer);
        else
            m_writer.newPage();
        m_painter.save();
        PagePainter::scaleToPoints(m_painter);
        PagePainter::paintPage(m_painter, page);
        m_painter.restore();
        ++pages;
    }
    bool finish() { return !m_painter.isActive() || m_painter.end(); }
    int pages = 0;

private:
    QPdfWriter m_writer;
    QPainter m_painter;
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const BenchArgs args(app.arguments().mid(1));
    const std::optional<BenchReport> report = benchRangeReport(args);
    const QString writer = args.value(QStringLiteral("--writer"));
    const QString pdf = args.value(QStringLiteral("--pdf"));
    if (!report || pdf.isEmpty() || (writer != QLatin1String("own") && writer != QLatin1String("qt"))) {
        std::fprintf(stderr, "usage: pdf_writers_bench --database DB --workgroup WG --user NAME --name "
                             "KEY --from \"YYYY-MM-DD HH:MM:SS\" --to \"...\" --writer own|qt --pdf FILE\n");
        return 2;
    }
    try {
        SqliteEngine engine;
        openBenchDatabase(engine, args, Engine::Mode::ReadOnly);
        QElapsedTimer clock;
        clock.start();
        const std::unique_ptr<ReportDocument> document = ReportRun::prepare(
            *report->entry, ReportRunParameters::range(report->from, report->to),
            [&engine](const QString &className) { return createReportDocument(className, engine); });
        const ReportRenderer renderer = document->renderer();
        int pages = 0;
        if (writer == QLatin1String("own")) {
            ReportProgressStep done;
            ReportOutput::writePdf(renderer, document->ReportADOQuery(), pdf, {}, &done);
            pages = done.pages;
        } else {
            QtPdfSink sink(pdf, renderer.heading());
            renderer.render(document->ReportADOQuery(), sink);
            if (!sink.finish())
                throw std::runtime_error("QPdfWriter could not finish the file");
            pages = sink.pages;
        }
        const double seconds = clock.nsecsElapsed() / 1e9;
        std::printf("%s: %d pages in %.2f s, %.1f MB file, peak resident %.1f MB\n",
                    qPrintable(writer), pages, seconds, QFileInfo(pdf).size() / 1048576.0,
                    peakResidentKb() / 1024.0);
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "pdf_writers_bench: %s\n", e.what());
        return 1;
    }
}
