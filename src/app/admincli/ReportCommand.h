#pragma once

#include "ReportDispatch.h"
#include "ReportWalk.h"

#include <QString>

class Engine;

// The report subcommand of vellomar-admin: one of the program's reports, chosen and selected as
// the Reports window does, written to a PDF or CSV file instead of the preview.
namespace ReportCommand {

enum class Format { Pdf, Csv };

// A date-time written "YYYY-MM-DD HH:MM:SS"; invalid when the text is not exactly that.
QDateTime parseDateTime(const QString &text);

// Whether tblReport has a row whose ReportName is the key, letter case counting.
bool isListed(Engine &engine, const QString &key);

struct Written
{
    bool complete = false;   // false: the progress said stop, and no file was left
    int pages = 0;           // a PDF's pages; a CSV lays out none
    qint64 rows = 0;         // printed detail rows, as the CSV holds them
};

// Runs the entry's report over the engine's database with the parameters and writes the file
// as the report is read, page by page or line by line. Engine errors come as DbError, a file
// that cannot be written as ReportError; neither leaves a file behind.
Written write(Engine &engine, const ReportDispatchEntry &entry,
              const ReportRunParameters &parameters, Format format, const QString &file,
              const ReportProgress &progress = {});

// "Wrote FILE: N pages, M rows" for a PDF, "Wrote FILE: M rows" for a CSV.
QString describe(const Written &written, Format format, const QString &file);

} // namespace ReportCommand
