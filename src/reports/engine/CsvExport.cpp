#include "CsvExport.h"

#include "ReportError.h"
#include "ReportRenderer.h"

#include <QDir>

namespace ReportOutput {
namespace {

QString csvField(const QString &value)
{
    static const QString special = QStringLiteral(",\"\r\n");
    bool quote = false;
    for (QChar c : value)
        if (special.contains(c)) {
            quote = true;
            break;
        }
    if (!quote)
        return value;
    QString quoted = value;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

constexpr qsizetype kBufferChars = 1 << 16;

} // namespace

QString csvLine(const QStringList &fields)
{
    QString out;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += u',';
        out += csvField(fields[i]);
    }
    out += QStringLiteral("\r\n");
    return out;
}

QString csvText(const RenderedReport &report)
{
    const CsvTable &csv = report.csv();
    QString out;
    if (csv.captions.isEmpty())
        return out;
    out += csvLine(csv.captions);
    for (const QStringList &row : csv.rows)
        out += csvLine(row);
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
    m_buffer += csvLine(fields);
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
