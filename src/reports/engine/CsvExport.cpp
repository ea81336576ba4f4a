/*
 * Turns a report's CSV table into text, either all at once in memory or through CsvWriter, which
 * writes lines to a QSaveFile in chunks. A writer takes the captions as its first buffered line.
 * addLine() appends rows and flushes once the buffer reaches its threshold. finish() flushes the
 * rest and commits, and only then does the named file appear. Every open, write or commit failure
 * goes through fail(), which throws a ReportError naming the file and the device's error.
 */
#include "CsvExport.h"

#include "CsvText.h"
#include "ReportError.h"
#include "ReportRenderer.h"

#include <QDir>

namespace ReportOutput {
namespace {

// Flush threshold in UTF-16 characters (65536); one flush can write more bytes than this when the
// text is not ASCII.
constexpr qsizetype kBufferChars = 1 << 16;

} // namespace

QString csvText(const RenderedReport &report)
{
    const CsvTable &csv = report.csv();
    QString out;
    // A table without captions gives an empty string, even when it has rows.
    if (csv.captions.isEmpty())
        return out;
    CsvText::appendLine(out, csv.captions);
    for (const QStringList &row : csv.rows)
        CsvText::appendLine(out, row);
    return out;
}

CsvWriter::CsvWriter(const QString &fileName, const QStringList &captions)
    : m_fileName(fileName), m_file(fileName)
{
    if (captions.isEmpty())
        throw ReportError(QStringLiteral("This report has no columns to save as CSV; %1 was not "
                                         "written.")
                              .arg(QDir::toNativeSeparators(fileName)));
    if (!m_file.open(QIODevice::WriteOnly))
        fail();
    m_buffer = CsvText::line(captions);
}

void CsvWriter::fail()
{
    throw ReportError(QStringLiteral("The file %1 cannot be written: %2")
                          .arg(QDir::toNativeSeparators(m_fileName), m_file.errorString()));
}

void CsvWriter::addLine(const QStringList &fields)
{
    CsvText::appendLine(m_buffer, fields);
    ++m_lines;
    if (m_buffer.size() >= kBufferChars)
        flush();
}

void CsvWriter::flush()
{
    const QByteArray bytes = m_buffer.toUtf8();
    m_buffer.clear();
    // A short write counts as a failure, just like an error.
    if (m_file.write(bytes) != bytes.size())
        fail();
}

void CsvWriter::finish()
{
    flush();
    // Until this commit succeeds the data sits in a temporary file, and the named file is
    // untouched.
    if (!m_file.commit())
        fail();
}

bool writeCsv(const ReportRenderer &renderer, Dataset &data, const QString &fileName,
              const ReportProgress &progress, ReportProgressStep *done)
{
    CsvWriter writer(fileName, renderer.csvCaptions());
    // exportRows feeds each row to addLine. On a false return finish() is never called, so the
    // uncommitted QSaveFile is discarded when the writer goes.
    if (!renderer.exportRows(data, [&writer](const QStringList &line) { writer.addLine(line); },
                             progress, done))
        return false;
    writer.finish();
    return true;
}

void writeCsv(const RenderedReport &report, const QString &fileName)
{
    CsvWriter writer(fileName, report.csv().captions);
    for (const QStringList &row : report.csv().rows)
        writer.addLine(row);
    writer.finish();
}

} // namespace ReportOutput
