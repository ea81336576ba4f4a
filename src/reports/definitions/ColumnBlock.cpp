/*
 * Builds a block of columns by chained add() calls, each cell placed relative to the block's top
 * left. It later stamps the block into bands: addCaptions() puts caption labels, and addValues()
 * the matching field controls, at the same cells shifted down by the given top.
 */
#include "ColumnBlock.h"

#include "ReportBand.h"
#include "ReportDesign.h"

#include <algorithm>

ColumnBlock &ColumnBlock::add(const QString &caption, const QString &field, Kind kind, const QRectF &cell,
                              const QString &captionName)
{
    m_columns.push_back({caption, field, kind, cell, captionName});
    return *this;
}

// Only the last column added is changed. With no columns it does nothing.
ColumnBlock &ColumnBlock::exportedAs(const QString &csvCaption)
{
    if (!m_columns.empty())
        m_columns.back().csvCaption = csvCaption;
    return *this;
}

// The greatest cell bottom, measured from the block's top; 0 for an empty block.
double ColumnBlock::height() const
{
    double bottom = 0;
    for (const Column &c : m_columns)
        bottom = std::max(bottom, c.cell.bottom());
    return bottom;
}

void ColumnBlock::addCaptions(ReportBand &band, double top) const
{
    for (const Column &c : m_columns) {
        ReportText &caption = band.addLabel(c.caption, c.cell.translated(0, top));
        caption.setFont(ReportDesign::captionFont());
        if (!c.captionName.isEmpty())
            caption.setName(c.captionName);
    }
}

void ColumnBlock::addValues(ReportBand &band, double top) const
{
    for (const Column &c : m_columns) {
        const QRectF cell = c.cell.translated(0, top);
        // Memo columns get a memo control. Every other kind gets a one-line field.
        ReportText &value = c.kind == Kind::Memo ? band.addMemo(c.field, cell) : band.addField(c.field, cell);
        // Named through valueName, so ReportDocument::exportColumns can find each value control by
        // its field.
        value.setName(valueName(c.field)).setFont(ReportDesign::valueFont());
        switch (c.kind) {
        case Kind::Date:
            // Decided afresh for every row the band prints.
            value.setFormat(QString::fromLatin1(ReportDesign::kDateFormat)).setShownIf(fieldNotNull(c.field));
            break;
        case Kind::Time:
            value.setFormat(QStringLiteral("hh:nn"));
            break;
        case Kind::Text:
        case Kind::Memo:
            break;
        }
    }
}

// For example, "CallID" gives "CallIDText".
QString ColumnBlock::valueName(const QString &field) { return field + QStringLiteral("Text"); }
