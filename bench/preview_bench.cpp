// Opens the preview of one date-range report the way the Reports window does, and measures what
// the user waits for and what the program holds: the time until the first page is on screen,
// the time until every page is laid out (with --complete), and the resident memory before the
// preview opens, at its peak while it is open, and after it is closed.
//
//   preview_bench (--database DB --workgroup WG | --server CONNINFO [--role-prefix P])
//                 --user NAME --name KEY --from "YYYY-MM-DD HH:MM:SS" --to "..." [--complete]
//
// The password comes from VELLOMAR_PASSWORD. Prints one line per measurement.
#include "BenchCommandLine.h"
#include "Dataset.h"
#include "PreviewPageView.h"
#include "ReportDocument.h"
#include "ReportPreviewDialog.h"
#include "BenchReport.h"
#include "ReportRun.h"
#include "ResidentMemory.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <cstdio>
#include <malloc.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const BenchArgs args(app.arguments().mid(1));
    const std::optional<BenchReport> report = benchRangeReport(args);
    if (!report) {
        std::fprintf(stderr, "usage: preview_bench (--database DB --workgroup WG | --server CONNINFO) "
                             "--user NAME --name KEY --from \"YYYY-MM-DD HH:MM:SS\" --to \"...\" "
                             "[--complete]\n(KEY: a date-range report)\n");
        return 2;
    }
    const ReportDispatchEntry *entry = report->entry;
    const QDateTime from = report->from;
    const QDateTime to = report->to;
    try {
        const std::unique_ptr<Engine> engine = openBenchEngine(args);
        // Once, so that the fonts and the window's own resources are not counted as the
        // preview's: a first preview of one day.
        {
            auto warm = ReportRun::prepare(*entry, ReportRunParameters::range(to.addDays(-1), to),
                                           [&](const QString &c) { return createReportDocument(c, *engine); });
            ReportPreviewDialog dialog(warm->renderer(), warm->ReportADOQuery());
            dialog.show();
            QApplication::processEvents();
        }
        QApplication::processEvents();
        malloc_trim(0);
        const long beforeKb = residentKb();

        QElapsedTimer clock;
        clock.start();
        auto document = ReportRun::prepare(*entry, ReportRunParameters::range(from, to),
                                           [&](const QString &c) { return createReportDocument(c, *engine); });
        auto dialog = std::make_unique<ReportPreviewDialog>(document->renderer(), document->ReportADOQuery());
        dialog->show();
        while (!dialog->PageView->page())
            QApplication::processEvents();
        dialog->PageView->repaint();   // painted, as the user sees it
        const double firstMs = clock.nsecsElapsed() / 1e6;
        std::printf("first page shown: %.1f ms\n", firstMs);

        long peakKb = residentKb();
        if (args.has(QStringLiteral("--complete"))) {
            QElapsedTimer sample;
            sample.start();
            while (!dialog->isLaidOut()) {
                QApplication::processEvents();
                if (sample.elapsed() >= 100) {
                    peakKb = std::max(peakKb, residentKb());
                    sample.restart();
                }
            }
            peakKb = std::max(peakKb, residentKb());
            std::printf("every page laid out: %.1f s, %d pages\n", clock.nsecsElapsed() / 1e9,
                        dialog->pageCount());
            // The spool the pages went to, on disk.
            const qint64 spooled = dialog->spooledBytes();
            std::printf("pages spooled to disk: %.1f MB (%.0f bytes a page)\n", spooled / 1048576.0,
                        dialog->pageCount() ? double(spooled) / dialog->pageCount() : 0.0);
            // The last page, read back from the spool, as End shows it.
            dialog->showPage(dialog->pageCount());
            dialog->PageView->repaint();
        }
        dialog.reset();
        document.reset();
        QApplication::processEvents();
        const long afterKb = residentKb();
        std::printf("resident memory: %.1f MB before the preview, %.1f MB at its peak, %.1f MB after "
                    "it closed (%+.1f MB)\n",
                    beforeKb / 1024.0, peakKb / 1024.0, afterKb / 1024.0, (afterKb - beforeKb) / 1024.0);
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "preview_bench: %s\n", e.what());
        return 1;
    }
}
