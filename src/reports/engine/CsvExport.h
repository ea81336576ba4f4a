#pragma once

#include "RenderedReport.h"
#include "ReportWalk.h"

#include <QSaveFile>
#include <QString>

class Dataset;
class ReportRenderer;

namespace ReportOutput {

// The CSV export of a report laid out in memory.
QString csvText(const RenderedReport &report);

// Writes a CSV file line by line as UTF-8, under a temporary name that becomes its own at
// finish(): a writer destroyed before that leaves no file behind, and a file that was there
// before stays as it was.
class CsvWriter
{
public:
    // Raises a ReportError when the file cannot be written, or when there are no captions (a
    // file without even a header line would say nothing).
    CsvWriter(const QString &fileName, const QStringList &captions);

    void addLine(const QStringList &fields);   // raises a ReportError when writing fails
    void finish();                             // likewise
    qint64 lines() const { return m_lines; }

private:
    void flush();
    [[noreturn]] void fail();

    QString m_fileName;
    QSaveFile m_file;
    QString m_buffer;
    qint64 m_lines = 0;
};

// The report's CSV export read straight from its data, without laying out a page; false when
// the progress said stop (no file is left then). Raises a ReportError when the file cannot be
// written or the report has no CSV columns at all (nothing is written then).
bool writeCsv(const ReportRenderer &renderer, Dataset &data, const QString &fileName,
              const ReportProgress &progress = {}, ReportProgressStep *done = nullptr);

// The CSV export of a report laid out in memory, written as above.
void writeCsv(const RenderedReport &report, const QString &fileName);

} // namespace ReportOutput
