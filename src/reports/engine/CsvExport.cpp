#include "CsvExport.h"

#include "ReportError.h"
#include "ReportRenderer.h"

#include <QDir>
#include <algorithm>

namespace ReportOutput {
namespace {

constexpr qsizetype kBufferChars = 1 << 16;

} // namespace

// The field as it goes into a line: in double quotes, its double quotes doubled, when it holds
// a comma, a double quote, a CR or an LF.
void appendCsvField(QString &line, const QString &value)
{
    const bool quote = std::any_of(value.begin(), value.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return u == u',' || u == u'"' || u == u'\r' || u == u'\n';
    });
    if (!quote) {
        line += value;
        return;
    }
    line += u'"';
    for (QChar c : value) {
        if (c == u'"')
            line += u'"';
        line += c;
    }
    line += u'"';
}

void appendCsvLine(QString &out, const QStringList &fields)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += u',';
        appendCsvField(out, fields[i]);
    }
    out += QStringLiteral("\r\n");
}

QString csvLine(const QStringList &fields)
{
    QString out;
    appendCsvLine(out, fields);
    return out;
}

QString csvText(const RenderedReport &report)
{
    const CsvTable &csv = report.csv();
    QString out;
    if (csv.captions.isEmpty())
        return out;
    appendCsvLine(out, csv.captions);
    for (const QStringList &row : csv.rows)
        appendCsvLine(out, row);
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
    m_buffer = csvLine(captions);
}

void CsvWriter::fail()
{
    throw ReportError(QStringLiteral("The file %1 cannot be written: %2")
                          .arg(QDir::toNativeSeparators(m_fileName), m_file.errorString()));
}

void CsvWriter::addLine(const QStringList &fields)
{
    appendCsvLine(m_buffer, fields);
    ++m_lines;
    if (m_buffer.size() >= kBufferChars)
        flush();
}

void CsvWriter::flush()
{
    const QByteArray bytes = m_buffer.toUtf8();
    m_buffer.clear();
    if (m_file.write(bytes) != bytes.size())
        fail();
}

void CsvWriter::finish()
{
    flush();
    if (!m_file.commit())
        fail();
}

bool writeCsv(const ReportRenderer &renderer, Dataset &data, const QString &fileName,
              const ReportProgress &progress, ReportProgressStep *done)
{
    CsvWriter writer(fileName, renderer.csvCaptions());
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
