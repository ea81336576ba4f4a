/*
 * Draws the header above a banded grid and handles the mouse on it. Each section is one band: its
 * caption fills the top tier, and its column headings fill the two tiers below, placed by the
 * band's own layout as the cells are. A left press on an edge between two columns of a band starts
 * a drag, and each move gives width to one column and takes it from the other through the model. A
 * press near a band's own edge is left to QHeaderView to size the band. Any other press remembers
 * the heading under it, and that heading is reported as clicked if the release lands on it.
 */
#include "BandedHeader.h"

#include "BandedDatasetModel.h"
#include "DataSource.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>
#include <cmath>

namespace {

constexpr int kEdgeReach = 3;       // pixels either side of an edge that grab it
// Each of the two columns beside a dragged edge keeps at least this width, so the pair needs at
// least 24 pixels before it can be dragged.
constexpr int kMinColumnWidth = 12;

} // namespace

BandedHeader::BandedHeader(BandedDatasetModel *bands, QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent), m_bands(bands)
{
    setSectionsMovable(false);
    setSectionsClickable(false);
    setHighlightSections(false);
    viewport()->setMouseTracking(true);
    // Sizing a band to its contents would look at the rows in view only, and at the texts of
    // all its columns on one line: never wanted.
    setResizeContentsPrecision(0);
}

// sizeHint makes the header three tiers high: the caption tier and the two lines of column
// headings.
int BandedHeader::tierHeight() const
{
    return fontMetrics().height() + 6;
}

QSize BandedHeader::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    size.setHeight(3 * tierHeight());
    return size;
}

// Rebuilds the band's full rectangle in viewport coordinates, so hit tests place columns in the
// same area that paintSection draws them in.
QRect BandedHeader::sectionRect(int logicalIndex) const
{
    return QRect(sectionViewportPosition(logicalIndex), 0, sectionSize(logicalIndex),
                 viewport()->height());
}

QRect BandedHeader::columnsRect(int logicalIndex) const
{
    return sectionRect(logicalIndex).adjusted(0, tierHeight(), 0, 0);
}

void BandedHeader::drawHeading(QPainter *painter, const QRect &rect, const QString &text,
                               Qt::Alignment alignment, int logicalIndex) const
{
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = rect;
    opt.section = logicalIndex;
    opt.text = text;
    opt.textAlignment = alignment;
    // Every piece is drawn as a middle section, whatever the band's place in the header.
    opt.position = QStyleOptionHeader::Middle;
    opt.state |= QStyle::State_Raised;
    if (isEnabled())
        opt.state |= QStyle::State_Enabled;
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
}

// When neither the caption nor any placed column has a heading, the whole section is drawn as one
// blank heading instead of empty tiers.
void BandedHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!rect.isValid() || logicalIndex < 0 || logicalIndex >= m_bands->bands().size())
        return;
    const GridBand &band = m_bands->band(logicalIndex);
    // This is the same area columnsRect gives, so what is drawn matches what columnAt and edgeAt
    // hit.
    const QList<GridBand::Placed> placed = band.place(rect.adjusted(0, tierHeight(), 0, 0));
    bool anyHeading = !band.caption.isEmpty();
    for (const GridBand::Placed &p : placed)
        anyHeading = anyHeading || !band.columnAt(p).heading().isEmpty();
    if (!anyHeading) {
        drawHeading(painter, rect, QString(), Qt::AlignCenter, logicalIndex);
        return;
    }
    drawHeading(painter, QRect(rect.left(), rect.top(), rect.width(), tierHeight()), band.caption,
                Qt::AlignCenter, logicalIndex);
    for (const GridBand::Placed &p : placed)
        drawHeading(painter, p.rect, band.columnAt(p).heading(), Qt::AlignLeft | Qt::AlignVCenter,
                    logicalIndex);
}

QString BandedHeader::columnAt(const QPoint &pos) const
{
    if (pos.y() < tierHeight())
        return {};
    const int logical = logicalIndexAt(pos.x());
    if (logical < 0 || logical >= m_bands->bands().size())
        return {};
    const GridBand &band = m_bands->band(logical);
    for (const GridBand::Placed &p : band.place(columnsRect(logical)))
        if (p.rect.contains(pos))
            return band.columnAt(p).name;
    return {};
}

// The first band holding a column of that name wins, and hidden bands are skipped.
QRect BandedHeader::headingRect(const QString &columnName) const
{
    for (int logical = 0; logical < m_bands->bands().size(); ++logical) {
        if (isSectionHidden(logical))
            continue;
        const GridBand &band = m_bands->band(logical);
        for (const GridBand::Placed &p : band.place(columnsRect(logical)))
            if (band.columnAt(p).name == columnName)
                return p.rect;
    }
    return {};
}

// Only the column tiers of a band that is not fixed have edges. The last column of a line has
// none, because its right side is the band's edge. Example: a column at left 40 and width 60 has
// its edge at x 100, and x 97 to 103 grabs it.
BandedHeader::Edge BandedHeader::edgeAt(const QPoint &pos) const
{
    if (pos.y() < tierHeight())
        return {};
    const int logical = logicalIndexAt(pos.x());
    if (logical < 0 || logical >= m_bands->bands().size() || m_bands->band(logical).fixed)
        return {};
    for (const GridBand::Placed &p : m_bands->band(logical).place(columnsRect(logical))) {
        if (p.lastInLine || pos.y() < p.rect.top() || pos.y() > p.rect.bottom())
            continue;
        const int edge = p.rect.left() + p.rect.width();
        if (std::abs(pos.x() - edge) <= kEdgeReach)
            return {logical, p.line, p.index};
    }
    return {};
}

void BandedHeader::dragEdge(int x)
{
    const GridBand &band = m_bands->band(m_dragging.band);
    QRect left, right;
    for (const GridBand::Placed &p : band.place(columnsRect(m_dragging.band))) {
        if (p.line != m_dragging.line)
            continue;
        if (p.index == m_dragging.index)
            left = p.rect;
        else if (p.index == m_dragging.index + 1)
            right = p.rect;
    }
    const int end = right.left() + right.width();
    // Returns without a change when either neighbour is missing on the dragged line or the pair is
    // too narrow to split.
    if (left.isEmpty() || right.isEmpty() || end - left.left() < 2 * kMinColumnWidth)
        return;
    x = qBound(left.left() + kMinColumnWidth, x, end - kMinColumnWidth);
    // The two columns keep their joint share of the band and split it where the edge is.
    const QList<BandColumn> &line = band.lines[size_t(m_dragging.line)];
    // Example: stored widths 30 and 50 with drawn widths 60 and 100 give a joint of 160. With the
    // edge at x 120, left at 40 and the end at 200, first = round(160 × 80 / 160) = 80, and the
    // other column gets 80.
    const int joint = qMax(line[m_dragging.index].width + line[m_dragging.index + 1].width,
                           left.width() + right.width());
    // The clamp keeps both stored widths at 1 or more.
    const int first = qBound(1, int(std::lround(double(joint) * (x - left.left())
                                                / double(end - left.left()))),
                             joint - 1);
    m_bands->setColumnWidth(m_dragging.band, m_dragging.line, m_dragging.index, first);
    m_bands->setColumnWidth(m_dragging.band, m_dragging.line, m_dragging.index + 1, joint - first);
    viewport()->update();
    emit columnsResized();
}

void BandedHeader::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // A new press drops any heading left from an earlier press, so a stale heading cannot produce
    // a click.
    m_pressed.clear();
    if (event->button() == Qt::LeftButton) {
        if (const Edge edge = edgeAt(pos); edge.valid()) {
            m_dragging = edge;
            event->accept();
            return;
        }
        // A press on a band's edge sizes the band; anywhere else on a heading it may be a click.
        const int logical = logicalIndexAt(pos.x());
        const int left = logical < 0 ? 0 : sectionViewportPosition(logical);
        const int right = logical < 0 ? 0 : left + sectionSize(logical);
        // Presses within the grip margin plus one pixel of a band's border belong to band sizing,
        // so they are never taken as heading clicks.
        const int reach = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this) + 1;
        if (logical >= 0 && pos.x() > left + reach && pos.x() < right - reach) {
            m_pressed = columnAt(pos);
            m_pressPos = pos;
        }
    }
    QHeaderView::mousePressEvent(event);
}

void BandedHeader::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (m_dragging.valid()) {
        dragEdge(pos.x());
        event->accept();
        return;
    }
    // Moving the start-drag distance or more turns the press into something other than a click.
    if (!m_pressed.isEmpty()
        && (pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance())
        m_pressed.clear();
    QHeaderView::mouseMoveEvent(event);
    // The split cursor is set only while hovering with no button down. viewportEvent clears it
    // when the mouse leaves.
    if (event->buttons() == Qt::NoButton && edgeAt(pos).valid())
        setCursor(Qt::SplitHCursor);
}

void BandedHeader::mouseReleaseEvent(QMouseEvent *event)
{
    // Ending a column drag swallows the release, so the base class never sees it.
    if (m_dragging.valid()) {
        m_dragging = {};
        event->accept();
        return;
    }
    const QString pressed = m_pressed;
    m_pressed.clear();
    QHeaderView::mouseReleaseEvent(event);
    // The click counts only when it is released over the same column heading it was pressed on.
    if (event->button() == Qt::LeftButton && !pressed.isEmpty()
        && columnAt(event->position().toPoint()) == pressed)
        emit headingClicked(pressed);
}

void BandedHeader::mouseDoubleClickEvent(QMouseEvent *event)
{
    // No sizing of a band to its contents: a double click is a second press.
    mousePressEvent(event);
}

bool BandedHeader::viewportEvent(QEvent *event)
{
    // During a column drag the cursor stays set even when the mouse leaves the viewport.
    if (event->type() == QEvent::Leave && !m_dragging.valid())
        unsetCursor();
    return QHeaderView::viewportEvent(event);
}
