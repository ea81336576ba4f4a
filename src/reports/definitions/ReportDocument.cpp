/*
 * Base of the fixed reports: it owns the definition, the main query and, for call lists, the
 * user-label query. The constructor fixes the main query's design text. A run opens the labels,
 * whose after-open handler copies up to five captions into UserLabel1..5. appendClause() then
 * rebuilds and opens the main query, and renderer() sets the CSV columns and the run moment before
 * rendering. designCallList() and exportColumns() are the subclasses' shared design steps; the
 * latter records CSV columns that setCsvColumns() applies when a renderer is made.
 */
#include "ReportDocument.h"

#include "ColumnBlock.h"
#include "Dataset.h"
#include "ReportDesign.h"
#include "ReportRenderer.h"
#include "ReportStatements.h"
#include "ReportText.h"
#include "ReportValueFormat.h"

namespace {

// The caption labels UserLabel1 to UserLabel5.
constexpr int kUserLabels = 5;

} // namespace

ReportDocument::ReportDocument(Engine &engine, const QString &designSql, bool hasUserLabels)
    : m_query(std::make_unique<Dataset>(&engine)), m_designSql(designSql)
{
    m_query->setReadOnly(true);
    m_query->setForwardOnly(true);   // read once, in order, by the renderer
    m_query->setParamScanning(false);
    m_query->setSql(designSql);
    if (hasUserLabels) {
        m_userLabels = std::make_unique<Dataset>(&engine);
        m_userLabels->setReadOnly(true);
        m_userLabels->setSql(ReportStatements::userFieldCaptions());
        // Runs each time the caption query opens, so the captions are set as openUserLabels()
        // opens it.
        m_userLabels->listen(&Dataset::afterOpen, m_userLabels.get(), [this](Dataset &labels) {
            ValuesListUserLabelADOQueryAfterOpen(labels);
        });
    }
}

ReportDocument::~ReportDocument() = default;

QString ReportDocument::title() const { return m_definition.text(QStringLiteral("TitleLabel")).text(); }

void ReportDocument::setTitle(const QString &title)
{
    m_definition.text(QStringLiteral("TitleLabel")).setText(title);
    m_definition.setTitle(title);
}

void ReportDocument::openUserLabels()
{
    // Does nothing without a caption query, or when it is already open, so the captions are not
    // read twice.
    if (m_userLabels && !m_userLabels->isActive())
        m_userLabels->open();
}

// Rows in the order they come; captions without a row keep their design, rows after the fifth
// are ignored.
void ReportDocument::ValuesListUserLabelADOQueryAfterOpen(Dataset &labels)
{
    // Rewinds before reading, so the first row goes to UserLabel1.
    labels.first();
    for (int i = 1; i <= kUserLabels && !labels.eof(); ++i) {
        m_definition.text(QStringLiteral("UserLabel%1").arg(i))
            .setText(labels.field(QStringLiteral("Description")).asString());
        labels.next();
    }
}

// The clause always follows the design text: a second call replaces the first rather than
// piling up behind it.
void ReportDocument::appendClause(const QString &clause)
{
    // Closed before its text changes. Parameters are cleared and scanning is turned off again
    // before the new text is set, so the clause's colons are still taken as plain text.
    m_query->close();
    m_query->clearParams();
    m_query->setParamScanning(false);
    m_query->setSql(withClause(m_designSql, clause));
    m_query->open();
}

QString ReportDocument::withClause(const QString &designSql, const QString &clause)
{
    // For example, the design text, then "\n", then " WHERE tblCall.CallID = 42".
    return designSql + u'\n' + clause;
}

void ReportDocument::setRange(const QDateTime &from, const QDateTime &to)
{
    m_from = from;
    m_to = to;
    const QString format = QString::fromLatin1(ReportDesign::kDateFormat);
    auto *fromLabel = dynamic_cast<ReportText *>(m_definition.findControl(QStringLiteral("FromLabel")));
    auto *toLabel = dynamic_cast<ReportText *>(m_definition.findControl(QStringLiteral("ToLabel")));
    // A report without both labels only keeps the range for rangeFrom() and rangeTo().
    if (!fromLabel || !toLabel)
        return;
    fromLabel->setText(ReportValueFormat::formatDateTime(from, format));
    toLabel->setText(ReportValueFormat::formatDateTime(to, format));
}

ReportRenderer ReportDocument::renderer()
{
    // The CSV columns are set here rather than at design time, so their captions are read after
    // the run has set the labels.
    setCsvColumns();
    // The first renderer fixes the moment, and later ones reuse it.
    if (!m_runDateTime.isValid())
        m_runDateTime = QDateTime::currentDateTime();
    ReportRenderer renderer(m_definition);
    renderer.setRunDateTime(m_runDateTime);
    return renderer;
}

// Reads the main query, which appendClause() must have opened.
RenderedReport ReportDocument::render() { return renderer().render(*m_query); }

void ReportDocument::exportColumns(const ColumnBlock &block)
{
    for (const ColumnBlock::Column &c : block.columns())
        m_csv.push_back({ColumnBlock::valueName(c.field),
                         c.csvCaption.isEmpty() ? c.caption : c.csvCaption, c.captionName});
}

// The captions are taken as the run left them (the user-field captions come from the data). A
// definition that exports no column block keeps the columns it set itself.
void ReportDocument::setCsvColumns()
{
    if (m_csv.empty())
        return;
    // Cleared first, so asking for a renderer again does not add the columns twice.
    m_definition.clearCsvColumns();
    for (const CsvSpec &c : m_csv)
        m_definition.addCsvColumn(c.controlName, c.captionName.isEmpty()
                                                     ? c.caption
                                                     : m_definition.text(c.captionName).text());
}

void ReportDocument::designCallList(const QString &title, ReportPageFrame::RangeLine rangeLine,
                                    const ColumnBlock &calls)
{
    ReportDesign::addFrame(m_definition, title, rangeLine, &calls);
    ReportBand &detail = m_definition.detail();
    // The values start 2 points below the detail's top, and the band is the block's height plus 6.
    calls.addValues(detail, 2);
    detail.setHeight(calls.height() + 6);
    m_definition.setPrintDetailWhenEmpty(true);
    ReportDesign::addTotalCalls(m_definition);
    exportColumns(calls);
}
