#include "ReportWalk.h"

#include "Dataset.h"
#include "ReportDefinition.h"
#include "ReportError.h"
#include "ReportText.h"

namespace {

// Rows walked between two calls of the progress: a fraction of a second however large the
// report.
constexpr int kRowsPerStep = 64;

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

// The definition's aggregates, once the data and the definition are known to fit each other.
const std::vector<ReportAggregate> &checkedAggregates(const ReportDefinition &definition,
                                                      const Dataset &data)
{
    if (!data.isActive())
        throw ReportError(QStringLiteral("The report's data is not open."));
    checkFields(definition, data);
    return definition.aggregates();
}

} // namespace

ReportWalk::ReportWalk(const ReportDefinition &definition, Dataset &data, const QDateTime &runDateTime)
    : m_definition(definition),
      m_data(data),
      m_aggregates(checkedAggregates(definition, data), groupNames(definition)),
      m_context(data, &m_aggregates, runDateTime),
      m_keys(definition.groups().size())
{
}

ReportWalk::~ReportWalk() = default;

void ReportWalk::start()
{
    m_started = true;
    m_data.first();
    m_context.rowMoved();
    begin();
    if (m_data.isEmpty()) {
        if (m_definition.printsDetailWhenEmpty())
            printDetail(false);
        printSummary();
        end();
        m_done = true;
    }
}

bool ReportWalk::advance(int rows)
{
    if (!m_started)
        start();
    for (int n = 0; n < rows && !m_done; ++n) {
        if (m_data.eof()) {
            printFooters(0);
            printSummary();
            end();
            m_done = true;
            break;
        }
        printRow();
    }
    return m_done;
}

bool ReportWalk::runToEnd(const ReportProgress &progress)
{
    while (!advance(kRowsPerStep))
        if (progress && !progress(this->progress()))
            return false;
    if (progress)
        progress(this->progress());
    return true;
}

void ReportWalk::printRow()
{
    const auto &groups = m_definition.groups();
    const size_t n = groups.size();
    std::vector<QVariant> keys(n);
    for (size_t g = 0; g < n; ++g)
        keys[g] = groups[g]->keyFor(m_context);
    size_t breakAt = 0;
    if (!m_firstRow) {
        while (breakAt < n && keys[breakAt] == m_keys[breakAt])
            ++breakAt;
        if (breakAt < n) {
            // The footers show the last row before the break.
            toPrior();
            printFooters(breakAt);
            toNext();
        }
    }
    for (size_t g = breakAt; g < n; ++g)
        printHeader(*groups[g], g + 1 < n ? groups[g + 1]->header() : m_definition.detail());
    m_keys = std::move(keys);
    m_firstRow = false;
    m_aggregates.addRow(m_context);
    printDetail(true);
    ++m_rowsRead;
    toNext();   // at the last row it only sets eof
}

// Footers from the innermost group out to the given one; each group's aggregates restart after
// its footer.
void ReportWalk::printFooters(size_t outermost)
{
    for (size_t g = m_definition.groups().size(); g-- > outermost;) {
        printFooter(*m_definition.groups()[g]);
        m_aggregates.groupEnded(int(g));
    }
}

// The cursor moves; the context reads the new row's values afresh.
void ReportWalk::toPrior()
{
    m_data.prior();
    m_context.rowMoved();
}

void ReportWalk::toNext()
{
    m_data.next();
    m_context.rowMoved();
}
