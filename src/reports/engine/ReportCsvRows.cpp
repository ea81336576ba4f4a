/*
 * Works out the CSV export's lines by walking the report's bands over the dataset without laying
 * out pages. columnsOf() picks the columns: a table's captions, else the definition's CSV columns,
 * else the detail's field texts by their left edge. The constructor turns the column controls into
 * places in m_controls. Each band that prints for a row records its columns' texts in
 * m_lastPrinted through remember(). When the line band prints, print() hands the Line callback one
 * line built from those remembered texts, or the table's exported rows, so a column filled by a
 * group header keeps its text over the detail lines that follow.
 */
#include "ReportCsvRows.h"

#include "ReportDefinition.h"
#include "ReportError.h"
#include "ReportTable.h"
#include "ReportText.h"

#include <algorithm>

namespace {

// The columns in order: controls holds the text controls and is empty when a table gives the
// lines; captions holds the header cells.
struct Columns
{
    std::vector<const ReportControl *> controls;
    QStringList captions;
};

// The sources are tried in order of precedence: a CSV table wins over CSV columns, which win over
// the detail's field texts.
Columns columnsOf(const ReportDefinition &definition)
{
    Columns columns;
    if (const ReportTable *table = definition.csvTable()) {
        columns.captions = table->captions();
        return columns;
    }
    if (!definition.csvColumns().empty()) {
        for (const CsvColumn &column : definition.csvColumns()) {
            const ReportControl *control = definition.findControl(column.controlName);
            // A name that finds no control gives nullptr here too, so it raises the same error as
            // a control that is not a text.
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
    // stable_sort keeps the band's order for fields with the same left edge: two fields both at
    // left 10 stay as the band lists them.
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
    : ReportWalk(definition, data, runDateTime), m_line(std::move(line))
{
    // Two columns may name the same control, which then gets one place: columns A, B, A give
    // m_controls {A, B} and m_columns {0, 1, 0}.
    for (const ReportControl *control : columnsOf(definition).controls) {
        auto found = std::find(m_controls.begin(), m_controls.end(), control);
        if (found == m_controls.end())
            found = m_controls.insert(m_controls.end(), control);
        m_columns.push_back(size_t(found - m_controls.begin()));
    }
    // One remembered text per control, empty until a band carrying it prints.
    m_lastPrinted.resize(m_controls.size());
}

QStringList ReportCsvRows::captions(const ReportDefinition &definition)
{
    return columnsOf(definition).captions;
}

// The page header and footer print as on the first page.
void ReportCsvRows::begin()
{
    // Page 1 makes page-number texts evaluate as on the first page; passing false lets these bands
    // fill columns without adding a line, even when one is the line band.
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
    // A band that does not print for this row leaves its columns' last texts in place and skips
    // its children.
    if (!band.printsFor(context()))
        return;
    remember(band);
    // Only the line band adds a line; every other band just updates m_lastPrinted. The comparison
    // is by address, and csvLineBand() gives the detail when no band is set.
    if (!exported || &band != &definition().csvLineBand())
        return;
    // With a table, the remembered texts are not used: each exported row goes out as its own line,
    // and rows not exported (totals) are left out.
    if (const ReportTable *table = definition().csvTable()) {
        for (const ReportTable::Row &row : table->rowsFor(context()))
            if (row.exported) {
                m_line(row.cells);
                ++m_lines;
            }
        return;
    }
    // No columns, for example a detail without field texts: there is nothing to write.
    if (m_columns.empty())
        return;
    QStringList line;
    line.reserve(qsizetype(m_columns.size()));
    // The line is assembled in column order from the places, so a control used twice fills both
    // columns.
    for (size_t place : m_columns)
        line << m_lastPrinted[place];
    m_line(line);
    ++m_lines;
}

// What the columns' texts print in the band and the children that print with it: the text for
// the current row, nothing for a hidden one.
void ReportCsvRows::remember(const ReportBand &band)
{
    // A hidden text blanks its place rather than keeping an older value, so a line never shows a
    // text the printed report hides for this row.
    for (const auto &[text, place] : textsOf(band))
        m_lastPrinted[place] = text->isShown(context()) ? text->exportTextFor(context()) : QString();
    for (const auto &child : band.children())
        if (child->printsFor(context()))
            remember(*child);
}

// Built once per band and cached by the band's address, because every print of the band would
// otherwise scan its controls again.
const ReportCsvRows::BandTexts &ReportCsvRows::textsOf(const ReportBand &band)
{
    auto found = m_bandTexts.find(&band);
    if (found != m_bandTexts.end())
        return *found;
    BandTexts texts;
    for (const auto &control : band.controls()) {
        const auto place = std::find(m_controls.begin(), m_controls.end(), control.get());
        if (place != m_controls.end())   // a text: columnsOf() takes nothing else
            texts.emplace_back(static_cast<const ReportText *>(control.get()),
                               size_t(place - m_controls.begin()));
    }
    return *m_bandTexts.insert(&band, std::move(texts));
}
