#include "ReportCsvRows.h"

#include "ReportDefinition.h"
#include "ReportError.h"
#include "ReportText.h"

#include <algorithm>

namespace {

struct Columns
{
    std::vector<const ReportControl *> controls;
    QStringList captions;
};

Columns columnsOf(const ReportDefinition &definition)
{
    Columns columns;
    if (!definition.csvColumns().empty()) {
        for (const CsvColumn &column : definition.csvColumns()) {
            const ReportControl *control = definition.findControl(column.controlName);
            if (!dynamic_cast<const ReportText *>(control))
                throw ReportError(QStringLiteral("The CSV column %1 names no text of the report.")
                                      .arg(column.controlName));
            columns.controls.push_back(control);
            columns.captions << column.caption;
        }
        return columns;
    }
    std::vector<const ReportText *> fields;
    for (const auto &control : definition.detail().controls()) {
        const auto *text = dynamic_cast<const ReportText *>(control.get());
        if (text && text->source() == ReportText::Source::Field)
            fields.push_back(text);
    }
    std::stable_sort(fields.begin(), fields.end(),
                     [](auto *a, auto *b) { return a->rect().left() < b->rect().left(); });
    for (const ReportText *text : fields) {
        columns.controls.push_back(text);
        columns.captions << text->text();
    }
    return columns;
}

} // namespace

ReportCsvRows::ReportCsvRows(const ReportDefinition &definition, Dataset &data,
                             const QDateTime &runDateTime, Line line)
    : ReportWalk(definition, data, runDateTime),
      m_line(std::move(line)),
      m_columns(columnsOf(definition).controls)
{
    for (const ReportControl *control : m_columns)
        m_lastPrinted.insert(control, QString());
}

QStringList ReportCsvRows::captions(const ReportDefinition &definition)
{
    return columnsOf(definition).captions;
}

// The page header and footer print as on the first page.
void ReportCsvRows::begin()
{
    context().setPageNumber(1);
    print(definition().pageHeader(), false);
    print(definition().pageFooter(), false);
}

void ReportCsvRows::printHeader(const ReportGroup &group, const ReportBand &) { print(group.header()); }

void ReportCsvRows::printFooter(const ReportGroup &group) { print(group.footer()); }

void ReportCsvRows::printDetail(bool exported) { print(definition().detail(), exported); }

void ReportCsvRows::printSummary() { print(definition().summary()); }

// The band prints with its children when it prints for this row; the band the lines come from
// then adds one, unless told otherwise (the detail printed once over no rows).
void ReportCsvRows::print(const ReportBand &band, bool exported)
{
    if (!band.printsFor(context()))
        return;
    remember(band);
    if (!exported || &band != &definition().csvLineBand() || m_columns.empty())
        return;
    QStringList line;
    line.reserve(qsizetype(m_columns.size()));
    for (const ReportControl *control : m_columns)
        line << m_lastPrinted.value(control);
    m_line(line);
    ++m_lines;
}

// What the columns' texts print in the band and the children that print with it: the text for
// the current row, nothing for a hidden one.
void ReportCsvRows::remember(const ReportBand &band)
{
    for (const auto &control : band.controls()) {
        const auto found = m_lastPrinted.find(control.get());
        if (found == m_lastPrinted.end())
            continue;
        const auto *text = static_cast<const ReportText *>(control.get());
        *found = control->isShown(context()) ? text->exportText(context(), text->textFor(context()))
                                             : QString();
    }
    for (const auto &child : band.children())
        if (child->printsFor(context()))
            remember(*child);
}
