#pragma once

#include "ReportWalk.h"

#include <QHash>
#include <QStringList>
#include <functional>

class ReportControl;
class ReportText;

// The rows of a report's CSV export, worked out from the report's data without laying out a
// page: the band the export takes its lines from (the detail unless the definition names
// another) adds a line each time it prints, holding what the export's columns printed last,
// each text as the printed report shows it (see ReportText::exportText()).
//
// The columns are the definition's CSV columns, or else the detail's fields from left to right.
class ReportCsvRows final : public ReportWalk
{
public:
    using Line = std::function<void(const QStringList &fields)>;

    // Raises a ReportError as ReportWalk does, or when a CSV column names no text of the report.
    ReportCsvRows(const ReportDefinition &definition, Dataset &data, const QDateTime &runDateTime,
                  Line line);

    // The captions of the columns: the line that heads the file. Empty: nothing to export.
    static QStringList captions(const ReportDefinition &definition);

    qint64 linesDone() const override { return m_lines; }

private:
    void begin() override;
    void printHeader(const ReportGroup &group, const ReportBand &next) override;
    void printFooter(const ReportGroup &group) override;
    void printDetail(bool exported) override;
    void printSummary() override;

    void print(const ReportBand &band, bool exported = true);
    void remember(const ReportBand &band);

    // The texts of a band that columns take, each with its place in m_lastPrinted.
    using BandTexts = std::vector<std::pair<const ReportText *, size_t>>;
    const BandTexts &textsOf(const ReportBand &band);

    Line m_line;
    qint64 m_lines = 0;
    std::vector<const ReportControl *> m_controls;   // those the columns take, each once
    std::vector<size_t> m_columns;                   // the columns: places in m_controls
    std::vector<QString> m_lastPrinted;              // by the places in m_controls
    QHash<const ReportBand *, BandTexts> m_bandTexts;
};
