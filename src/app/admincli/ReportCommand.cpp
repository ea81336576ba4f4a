/*
 * Helpers for the report subcommand. They parse the range's date-times and check the report key
 * against tblReport. write() prepares the report through ReportRun and streams it to the PDF or
 * CSV writer, and describe() phrases the result. write() keeps the writer's last progress step as
 * the page and row counts that describe() formats.
 */
#include "ReportCommand.h"

#include "CsvExport.h"
#include "Engine.h"
#include "PdfExport.h"
#include "ReportDocument.h"
#include "ReportPreparation.h"

#include <QSqlQuery>

namespace ReportCommand {

QDateTime parseDateTime(const QString &text)
{
    // A date without its time, or a 'T' between date and time, does not match this format and
    // gives an invalid value.
    const QDateTime value = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return value.isValid() ? value : QDateTime();
}

bool isListed(Engine &engine, const QString &key)
{
    // Read whole and compared here: the database compares text without regard to case.
    QSqlQuery q = engine.select(QStringLiteral("SELECT ReportName FROM tblReport"));
    while (q.next())
        if (q.value(0).toString() == key)
            return true;
    return false;
}

Written write(Engine &engine, const ReportDispatchEntry &entry,
              const ReportRunParameters &parameters, Format format, const QString &file,
              const ReportProgress &progress)
{
    const std::unique_ptr<ReportDocument> document = ReportRun::prepare(
        entry, parameters,
        [&engine](const QString &className) { return createReportDocument(className, engine); });
    // The renderer and the query come from the same prepared document, which stays alive for the
    // whole write; the writer fills done with the last step it reached.
    const ReportRenderer renderer = document->renderer();
    ReportProgressStep done;
    Written written;
    written.complete =
        format == Format::Pdf
            ? ReportOutput::writePdf(renderer, document->ReportADOQuery(), file, progress, &done)
            : ReportOutput::writeCsv(renderer, document->ReportADOQuery(), file, progress, &done);
    written.pages = done.pages;
    written.rows = done.lines;
    return written;
}

QString describe(const Written &written, Format format, const QString &file)
{
    // For example, 1 row reads "1 row" and 0 reads "0 rows"; a PDF of 3 pages and 5 rows reads
    // "Wrote FILE: 3 pages, 5 rows".
    const QString rows = QString::number(written.rows) + (written.rows == 1 ? " row" : " rows");
    if (format == Format::Csv)
        return QStringLiteral("Wrote %1: %2").arg(file, rows);
    return QStringLiteral("Wrote %1: %2 %3, %4")
        .arg(file)
        .arg(written.pages)
        .arg(written.pages == 1 ? QStringLiteral("page") : QStringLiteral("pages"), rows);
}

} // namespace ReportCommand
