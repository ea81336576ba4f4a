#include "ReportRenderer.h"

#include "Dataset.h"
#include "PageFlow.h"
#include "ReportDefinition.h"
#include "ReportError.h"
#include "ReportText.h"
#include "RunningAggregates.h"
#include "TextMeasurer.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace {

QStringList groupNames(const ReportDefinition &definition)
{
    QStringList names;
    for (const auto &g : definition.groups())
        names << g->name();
    return names;
}

// Every field a text control of the definition is bound to must be in the data.
void checkFields(const ReportDefinition &definition, const Dataset &data)
{
    for (const ReportBand *band : definition.allBands())
        for (const auto &control : band->controls()) {
            const auto *text = dynamic_cast<const ReportText *>(control.get());
            if (text && text->source() == ReportText::Source::Field && !data.findField(text->text()))
                throw ReportError(QStringLiteral("The report prints the field %1, which its data does "
                                                 "not have.")
                                      .arg(text->text()));
        }
    for (const ReportBand *band : definition.allBands())
        if (!band->keepWithFooterOf().isEmpty() && !definition.findGroup(band->keepWithFooterOf()))
            throw ReportError(QStringLiteral("A band of the report keeps with the footer of the group "
                                             "%1, which the report does not have.")
                                  .arg(band->keepWithFooterOf()));
}

struct CsvSource
{
    std::vector<const ReportControl *> controls;
    QStringList captions;
};

CsvSource csvSource(const ReportDefinition &definition)
{
    CsvSource source;
    if (!definition.csvColumns().empty()) {
        for (const CsvColumn &column : definition.csvColumns()) {
            const ReportControl *control = definition.findControl(column.controlName);
            if (!dynamic_cast<const ReportText *>(control))
                throw ReportError(QStringLiteral("The CSV column %1 names no text of the report.")
                                      .arg(column.controlName));
            source.controls.push_back(control);
            source.captions << column.caption;
        }
        return source;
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
        source.controls.push_back(text);
        source.captions << text->text();
    }
    return source;
}

// One run of a definition over a dataset.
class ReportRun
{
public:
    ReportRun(const ReportDefinition &definition, Dataset &data, const QDateTime &runDateTime)
        : m_definition(definition),
          m_data(data),
          m_runDateTime(runDateTime),
          m_aggregates(definition.aggregates(), groupNames(definition)),
          m_context(data, &m_aggregates, runDateTime),
          m_flow(definition.pageLayout(),
                 [this](int page) { return pageBand(m_definition.pageHeader(), page); },
                 [this](int page) { return pageBand(m_definition.pageFooter(), page); }),
          m_csvSource(csvSource(definition)),
          m_csvControls(m_csvSource.controls.begin(), m_csvSource.controls.end())
    {
        m_csv.captions = m_csvSource.captions;
    }

    RenderedReport run()
    {
        m_data.first();
        m_context.rowMoved();
        m_flow.start();
        if (m_data.isEmpty())
            printEmpty();
        else
            printRows();
        placeUnit(m_definition.summary());
        return RenderedReport(m_definition.pageLayout(), m_definition.title(), m_runDateTime,
                              m_flow.finish(), std::move(m_csv));
    }

private:
    const auto &groups() const { return m_definition.groups(); }

    void printRows()
    {
        const size_t n = groups().size();
        std::vector<QVariant> keys(n);
        for (bool firstRow = true; !m_data.eof(); firstRow = false) {
            std::vector<QVariant> newKeys(n);
            for (size_t g = 0; g < n; ++g)
                newKeys[g] = groups()[g]->keyFor(m_context);
            size_t breakAt = 0;
            if (!firstRow) {
                while (breakAt < n && newKeys[breakAt] == keys[breakAt])
                    ++breakAt;
                if (breakAt < n) {
                    // The footers show the last row before the break.
                    toPrior();
                    printFooters(breakAt);
                    toNext();
                }
            }
            for (size_t g = breakAt; g < n; ++g)
                printHeader(*groups()[g], g + 1 < n ? groups()[g + 1]->header() : m_definition.detail());
            keys = std::move(newKeys);
            m_aggregates.addRow(m_context);
            printDetail(true);
            toNext();   // at the last row it only sets eof
        }
        printFooters(0);
    }

    // The cursor moves; the context reads the new row's values afresh.
    void toPrior()
    {
        m_data.prior();
        m_context.rowMoved();
    }
    void toNext()
    {
        m_data.next();
        m_context.rowMoved();
    }

    void printEmpty()
    {
        if (m_definition.printsDetailWhenEmpty())
            printDetail(false);
    }

    // A group header never ends a page alone: it goes where the band that follows it (the next
    // group's header, or the row's detail) fits after it.
    void printHeader(const ReportGroup &group, const ReportBand &next)
    {
        if (group.startsOnNewPage() && m_flow.pageHasBody())
            m_flow.newPage();
        placeUnit(group.header(), true, unitHeight(next));
    }

    // Footers from the innermost group out to the given one; each group's aggregates restart
    // after its footer.
    void printFooters(size_t outermost)
    {
        for (size_t g = groups().size(); g-- > outermost;) {
            placeUnit(groups()[g]->footer());
            m_aggregates.groupEnded(int(g));
        }
    }

    void printDetail(bool exported) { placeUnit(m_definition.detail(), exported); }

    // A line of the CSV export: what its controls printed last.
    void exportLine()
    {
        if (m_csvSource.controls.empty())
            return;
        QStringList row;
        row.reserve(m_csvSource.controls.size());
        for (const ReportControl *control : m_csvSource.controls)
            row << m_lastPrinted.value(control);
        m_csv.rows.push_back(std::move(row));
    }

    // A band and its children as they print for the current row; empty when the band does not.
    std::vector<LaidOutBand> layOutUnit(const ReportBand &band)
    {
        std::vector<LaidOutBand> unit;
        m_context.setPageNumber(m_flow.pageNumber());
        addToUnit(band, unit);
        return unit;
    }

    void addToUnit(const ReportBand &band, std::vector<LaidOutBand> &unit)
    {
        if (!band.printsFor(m_context))
            return;
        unit.push_back(LaidOutBand::layOut(band, m_context, m_measurer, m_flow.body().left()));
        for (const auto &child : band.children())
            addToUnit(*child, unit);
    }

    // Prints the band with its children; false when it does not print for this row. The band
    // the CSV export takes its lines from adds one when it prints, unless told otherwise (the
    // detail printed once over no rows).
    bool placeUnit(const ReportBand &band, bool exported = true, double keepWithNext = 0)
    {
        std::vector<LaidOutBand> unit = layOutUnit(band);
        if (unit.empty())
            return false;
        // Room for the footer the band keeps with, as it would print for this row, and for the
        // band it keeps with.
        const double reserve =
            keepWithNext + (band.keepWithFooterOf().isEmpty()
                                ? 0
                                : unitHeight(m_definition.findGroup(band.keepWithFooterOf())->footer()));
        for (const LaidOutBand &b : unit)
            remember(b);
        m_flow.placeUnit(std::move(unit), reserve);
        if (exported && &band == &m_definition.csvLineBand())
            exportLine();
        return true;
    }

    // The height of the band with its children as they would print for the current row.
    double unitHeight(const ReportBand &band)
    {
        if (!band.printsFor(m_context))
            return 0;
        m_context.setPageNumber(m_flow.pageNumber());
        double height = LaidOutBand::heightOf(band, m_context, m_measurer);
        for (const auto &child : band.children())
            height += unitHeight(*child);
        return height;
    }

    std::vector<LaidOutBand> pageBand(const ReportBand &band, int page)
    {
        m_context.setPageNumber(page);
        std::vector<LaidOutBand> unit;
        addToUnit(band, unit);
        for (const LaidOutBand &b : unit)
            remember(b);
        return unit;
    }

    // The texts a CSV row takes from the bands printed before it.
    // Taken right after the band is laid out, with the context still on the row it printed: the
    // CSV's own form of the text (a date in one fixed form) is worked out for its columns only.
    void remember(const LaidOutBand &band)
    {
        for (const auto &[control, text] : band.printedTexts())
            if (m_csvControls.contains(control))
                m_lastPrinted.insert(control, static_cast<const ReportText *>(control)
                                                  ->exportText(m_context, text));
    }

    const ReportDefinition &m_definition;
    Dataset &m_data;
    QDateTime m_runDateTime;
    RunningAggregates m_aggregates;
    ReportContext m_context;
    TextMeasurer m_measurer;
    PageFlow m_flow;
    CsvSource m_csvSource;
    QSet<const ReportControl *> m_csvControls;   // those whose last printed text a row takes:
                                                 // texts, as csvSource() checks
    CsvTable m_csv;
    QHash<const ReportControl *, QString> m_lastPrinted;
};

} // namespace

ReportRenderer::ReportRenderer(const ReportDefinition &definition) : m_definition(definition) {}

RenderedReport ReportRenderer::render(Dataset &data) const
{
    if (!data.isActive())
        throw ReportError(QStringLiteral("The report's data is not open."));
    checkFields(m_definition, data);
    const QDateTime when = m_runDateTime.isValid() ? m_runDateTime : QDateTime::currentDateTime();
    ReportRun run(m_definition, data, when);
    return run.run();
}
