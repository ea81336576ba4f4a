/*
 * Lays a table control out as primitives. It draws a grey heading row with the column captions in
 * the heading font and a firm rule under it. Then comes one row per entry rowsFor() gives for the
 * context, each followed by a thin grey rule. The control's rect is one row: its width is the
 * columns' widths added up, and its height serves every row, so the printed table grows downwards
 * past the rect. layOut() yields only an invisible box.
 */
#include "ReportTable.h"

#include "TextMeasurer.h"

namespace {

constexpr double kPadding = 3;   // points between a cell's edge and its text
const QColor kHeadingFill(0xe4, 0xe4, 0xe4);
const QColor kRule(0x80, 0x80, 0x80);

} // namespace

ReportTable::ReportTable(const QRectF &rect, std::vector<Column> columns, Rows rows)
    : ReportControlOf<ReportTable>(rect), m_columns(std::move(columns)), m_rows(std::move(rows))
{
    // The heading font starts as the default font made bold; setHeadingFont() replaces it whole.
    m_headingFont.setBold(true);
}

std::unique_ptr<ReportTable> ReportTable::create(const QPointF &topLeft, double rowHeight,
                                                 std::vector<Column> columns, Rows rows)
{
    // Columns of 40, 60 and 80 points give a rect 180 wide and one rowHeight tall.
    double width = 0;
    for (const Column &c : columns)
        width += c.width;
    return std::unique_ptr<ReportTable>(
        new ReportTable(QRectF(topLeft, QSizeF(width, rowHeight)), std::move(columns), std::move(rows)));
}

ReportTable &ReportTable::setFont(const QFont &font)
{
    m_font = font;
    return *this;
}

ReportTable &ReportTable::setHeadingFont(const QFont &font)
{
    m_headingFont = font;
    return *this;
}

QStringList ReportTable::captions() const
{
    QStringList out;
    for (const Column &c : m_columns)
        out << c.caption;
    return out;
}

PagePrimitive ReportTable::layOut(const ReportContext &, TextMeasurer &) const
{
    // Neither outline nor fill is drawn: a zero line width and invalid colours.
    return RectItem{m_rect, QColor(), 0, QColor()};
}

void ReportTable::addRow(const QStringList &cells, double top, const QFont &font,
                         TextMeasurer &measurer, std::vector<PagePrimitive> &out) const
{
    const double height = m_rect.height();
    double x = m_rect.left();
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const Column &column = m_columns[i];
        TextItem cell;
        // A 60-point column at x 100 puts its text in a box from 103 to 157, full row height.
        cell.box = QRectF(x + kPadding, top, column.width - 2 * kPadding, height);
        // Missing cells print empty, and cells beyond the column count are dropped.
        cell.text = i < size_t(cells.size()) ? cells[qsizetype(i)] : QString();
        // Each cell stays on one line and is not broken to the column's width.
        cell.lines = QStringList{cell.text};
        cell.lineHeight = measurer.lineHeight(font);
        cell.font = font;
        cell.alignment = column.alignment | Qt::AlignVCenter;
        out.push_back(std::move(cell));
        x += column.width;
    }
}

void ReportTable::layOutInto(const ReportContext &context, TextMeasurer &measurer,
                             std::vector<PagePrimitive> &out) const
{
    const double height = m_rect.height();
    const double left = m_rect.left();
    const double right = m_rect.right();
    out.push_back(RectItem{m_rect, QColor(), 0, kHeadingFill});
    addRow(captions(), m_rect.top(), m_headingFont, measurer, out);
    // Rows start below the heading row, which occupies the rect itself.
    double top = m_rect.bottom();
    out.push_back(LineItem{QLineF(left, top, right, top), Qt::black, 0.75});
    for (const Row &row : rowsFor(context)) {
        // A printed-only row (a total) is set off by a rule above it.
        if (!row.exported)
            out.push_back(LineItem{QLineF(left, top, right, top), Qt::black, 0.75});
        // A row not exported is set in the heading font, under a firm rule, so it stands out from
        // the data rows.
        addRow(row.cells, top, row.exported ? m_font : m_headingFont, measurer, out);
        top += height;
        out.push_back(LineItem{QLineF(left, top, right, top), kRule, 0.25});
    }
}
