/*
 * Extends DBGrid with one shared row height, grid lines wider than a pixel, drawn memo and picture
 * cells, and mouse events for the title row, the indicator column and the cells. Header viewports
 * and the corner button pass through eventFilter, which sends title events to titlePress,
 * titleMove and titleRelease. A title press whose modifiers differ from m_nativeClick is held in
 * m_capture and becomes a column click when released over the same title cell. prepareCell and
 * drawCellExtras add to each cell's drawing, and paintEvent lays wide lines over the base grid's
 * own.
 */
#include "TDBGridPlus.h"

#include "DataSource.h"
#include "Dataset.h"
#include "Field.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QHeaderView>
#include <QImage>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {

// Rounds to the nearest integer, a half to the even neighbour (2.5 -> 2, 3.5 -> 4).
int roundHalfEven(double value)
{
    const double lower = std::floor(value);
    const double fraction = value - lower;
    if (fraction > 0.5)
        return int(lower) + 1;
    if (fraction < 0.5)
        return int(lower);
    // An exact half rounds to the even neighbour: an even floor stays and an odd floor goes up;
    // -1.5 floors to -2 and stays -2.
    return std::fmod(lower, 2.0) == 0.0 ? int(lower) : int(lower) + 1;
}

QPalette::ColorGroup colorGroup(const QStyleOptionViewItem &option)
{
    // A disabled cell uses the Disabled group whatever its focus state.
    if (!(option.state & QStyle::State_Enabled))
        return QPalette::Disabled;
    return option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
}

// The brush the cell's background is drawn with: the selection colour when it is highlighted.
QBrush cellBrush(const QStyleOptionViewItem &option)
{
    // Selection wins over a background brush set by the model, which in turn wins over the
    // palette's base.
    if (option.state & QStyle::State_Selected)
        return option.palette.brush(colorGroup(option), QPalette::Highlight);
    if (option.backgroundBrush.style() != Qt::NoBrush)
        return option.backgroundBrush;
    return option.palette.brush(colorGroup(option), QPalette::Base);
}

} // namespace

TDBGridPlus::TDBGridPlus(QWidget *parent) : DBGrid(parent)
{
    // A row the user resizes comes back through rowResized, which gives every row that height.
    connect(verticalHeader(), &QHeaderView::sectionResized, this, &TDBGridPlus::rowResized);
    // The headers' viewports receive the mouse, so filtering them routes title and indicator
    // clicks through eventFilter.
    horizontalHeader()->viewport()->installEventFilter(this);
    verticalHeader()->viewport()->installEventFilter(this);
    // The corner button above the indicator column is the indicator's title cell.
    m_corner = findChild<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly);
    if (m_corner)
        m_corner->installEventFilter(this);
    // Starting from the header's default size sets m_rowHeight before any layout runs.
    setDefaultRowHeight(verticalHeader()->defaultSectionSize());
}

void TDBGridPlus::setGridLineWidth(int pixels)
{
    // Negative widths clamp to 0, which hides the grid; 1 keeps Qt's own one-pixel lines, and
    // paintEvent adds wider ones.
    m_gridLineWidth = qMax(0, pixels);
    setShowGrid(m_gridLineWidth > 0);
    viewport()->update();
}

void TDBGridPlus::setDrawMemo(TgedmMemo mode)
{
    m_drawMemo = mode;
    viewport()->update();
}

void TDBGridPlus::setDrawGraphic(TgedmGraphic mode)
{
    m_drawGraphic = mode;
    viewport()->update();
}

void TDBGridPlus::setDefaultRowHeight(int pixels)
{
    // Zero or a negative value asks for the header's default section size.
    if (pixels <= 0)
        pixels = verticalHeader()->defaultSectionSize();
    // Sections resized here reach rowResized, which ignores them while isApplyingRowHeight is
    // true.
    applyRowHeight(pixels);
    m_rowHeight = pixels;
    updateTitleHeight();
}

void TDBGridPlus::updateTitleHeight()
{
    if (!titlesVisible())
        return;
    const QFontMetrics metrics(horizontalHeader()->font());
    // The title height is the header font's line height for "Wg" plus 4 pixels; hidden titles keep
    // the height they had.
    setTitleHeight(metrics.size(Qt::TextSingleLine, QStringLiteral("Wg")).height() + 4);
}

void TDBGridPlus::setRowSizingAllowed(bool allowed)
{
    m_rowSizingAllowed = allowed;
    // Fixed sections stop the user from dragging row borders on the vertical header.
    verticalHeader()->setSectionResizeMode(allowed ? QHeaderView::Interactive
                                                   : QHeaderView::Fixed);
}

int TDBGridPlus::currentColumn() const
{
    const QModelIndex current = currentIndex();
    // -1 when there is no current cell.
    return current.isValid() ? current.column() : -1;
}

void TDBGridPlus::gridLayoutChanged()
{
    DBGrid::gridLayoutChanged();
    // The base grid's own height for the font must not stay.
    setDefaultRowHeight(m_rowHeight);
    // A new layout may show other data in a cell, so picture errors can be reported again.
    m_badPictures.clear();
}

void TDBGridPlus::rowResized(int, int, int newHeight)
{
    // Resizes made by applyRowHeight itself must not be taken as the user's.
    if (isApplyingRowHeight())
        return;
    // The user sized one row: every row takes its height.
    if (newHeight != m_rowHeight)
        setDefaultRowHeight(newHeight);
}

// ---- cell drawing ---------------------------------------------------------------------------

QRect TDBGridPlus::adjustedPictureRect(const QRect &cell, const QSize &bitmap)
{
    const int W = cell.width();
    const int H = cell.height();
    const int w = bitmap.width();
    const int h = bitmap.height();
    // A picture with no width or no height gets a factor of 0 and ends up as an empty rectangle.
    const double fx = w == 0 ? 0.0 : double(W) / w;
    const double fy = h == 0 ? 0.0 : double(H) / h;
    int width = W;
    int height = H;
    // The smaller factor wins, so the whole picture fits and keeps its aspect ratio: a 100x50 cell
    // and a 40x40 picture give fx 2.5 and fy 1.25, so the picture is 50x50 at x+25.
    if (fy >= fx)
        height = roundHalfEven(fx * h);
    else
        width = roundHalfEven(fy * w);
    return QRect(cell.left() + (W - width) / 2, cell.top() + (H - height) / 2, width, height);
}

void TDBGridPlus::prepareCell(QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Without a handler, the style's own state is left as it is.
    if (!OnChangeDrawing)
        return;
    bool highlighted = option.state & QStyle::State_Selected;
    // The handler may change the state and the highlight; the selected bit is then rewritten from
    // highlighted.
    OnChangeDrawing(const_cast<TDBGridPlus &>(*this), index.column(), index.row(), option.state,
                    highlighted);
    if (highlighted)
        option.state |= QStyle::State_Selected;
    else
        option.state &= ~QStyle::State_Selected;
}

void TDBGridPlus::drawCellExtras(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    // Cells outside any field, or in a grid with no dataset, get no extras.
    const Field *f = datasetModel()->fieldAt(index.column());
    if (!datasetModel()->dataset() || !f)
        return;
    // Memo fields never take the picture path, even when memo drawing is off.
    if (f->type() == FieldType::Memo) {
        if (m_drawMemo == gedmYes)
            drawMemoCell(painter, option, index.data(DatasetModel::ValueRole).toString());
        return;
    }
    if (m_drawGraphic != gedgNo)
        drawPictureCell(painter, option, index);
}

void TDBGridPlus::drawMemoCell(QPainter *painter, const QStyleOptionViewItem &option,
                               QString text) const
{
    // CRLF becomes LF, so each stored line break is drawn as a single break.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    painter->save();
    painter->fillRect(option.rect, cellBrush(option));
    // Clipping keeps the wrapped text inside the cell.
    painter->setClipRect(option.rect, Qt::IntersectClip);
    painter->setFont(option.font);
    painter->setPen(option.palette.color(colorGroup(option),
                                         option.state & QStyle::State_Selected
                                             ? QPalette::HighlightedText
                                             : QPalette::Text));
    // No mnemonic flag: an "&" in a note is an ordinary character.
    painter->drawText(option.rect.adjusted(2, 2, 0, 0),
                      Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    painter->restore();
}

bool TDBGridPlus::drawPictureCell(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    const QVariant value = index.data(DatasetModel::ValueRole);
    QImage image;
    if (value.typeId() == QMetaType::QImage) {
        image = value.value<QImage>();
    } else if (value.typeId() == QMetaType::QByteArray) {
        QByteArray bytes = value.toByteArray();
        // Empty bytes mean a cell without a picture: only the background is filled, and no error
        // is raised.
        if (!bytes.isEmpty()) {
            QBuffer buffer(&bytes);
            QImageReader reader(&buffer);
            image = reader.read();
            if (image.isNull()) {
                // Undecodable bytes are reported, and the cell is left as the base grid drew it.
                reportPictureError(index, reader.errorString());
                return false;
            }
        }
    } else {
        // Values of other types leave the base grid's drawing untouched.
        return false;   // not a picture
    }
    painter->save();
    painter->fillRect(option.rect, cellBrush(option));
    if (!image.isNull()) {
        // gedgStretch fills the whole cell and distorts the picture; the other drawing modes fit
        // it with adjustedPictureRect.
        const QRect target = m_drawGraphic == gedgStretch
                                 ? option.rect
                                 : adjustedPictureRect(option.rect, image.size());
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(target, image);
    }
    painter->restore();
    return true;
}

void TDBGridPlus::reportPictureError(const QModelIndex &index, const QString &message) const
{
    const QPair<int, int> cell(index.row(), index.column());
    // Each cell's error is reported once, until gridLayoutChanged clears the set.
    if (m_badPictures.contains(cell))
        return;
    m_badPictures.insert(cell);
    // Not from inside the painting: the owner may show a message box.
    auto *self = const_cast<TDBGridPlus *>(this);
    // Queued, so the signal goes out from the event loop after painting has finished.
    QMetaObject::invokeMethod(self, [self, message] { emit self->error(message); },
                              Qt::QueuedConnection);
}

void TDBGridPlus::paintEvent(QPaintEvent *event)
{
    DBGrid::paintEvent(event);
    // A width of 0 or 1 needs nothing beyond the base grid's drawing, and an empty model has no
    // lines to widen.
    if (m_gridLineWidth <= 1 || model()->rowCount() == 0 || model()->columnCount() == 0)
        return;
    // Qt draws one-pixel lines; wider ones are laid over the cells' right and bottom edges.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // Uses the style's grid-line colour, so the wide lines match the colour Qt's thin ones are
    // drawn in.
    const QColor color = QColor::fromRgba(
        static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    QPainter painter(viewport());
    const int w = m_gridLineWidth;
    // rowAt gives -1 where there is no row: nothing is drawn when the top has none, and the lines
    // end at the model's last row when the bottom has none.
    int firstRow = rowAt(0);
    int lastRow = rowAt(viewport()->height() - 1);
    if (firstRow < 0)
        return;
    if (lastRow < 0)
        lastRow = model()->rowCount() - 1;
    const int bottom = rowViewportPosition(lastRow) + rowHeight(lastRow);
    // Each line covers the bottom w pixels of its row, e.g. width 3 on a row at 40 with height 20
    // fills y 57 to 59.
    for (int r = firstRow; r <= lastRow; ++r)
        painter.fillRect(0, rowViewportPosition(r) + rowHeight(r) - w, viewport()->width(), w,
                         color);
    for (int c = 0; c < model()->columnCount(); ++c) {
        if (isColumnHidden(c))
            continue;
        const int right = columnViewportPosition(c) + columnWidth(c);
        // Only columns whose right edge falls within the viewport get a line, running down to the
        // bottom of the last visible row.
        if (right >= 0 && right - w <= viewport()->width())
            painter.fillRect(right - w, 0, w, bottom, color);
    }
}

// ---- mouse and title clicks -----------------------------------------------------------------

QPoint TDBGridPlus::gridPos(QObject *where, QMouseEvent *event) const
{
    auto *widget = qobject_cast<QWidget *>(where);
    const QPoint pos = event->position().toPoint();
    // Positions in a header or the corner button are mapped into grid coordinates, so every
    // handler gets the same frame.
    return widget ? widget->mapTo(this, pos) : pos;
}

void TDBGridPlus::raiseMouse(const TMouseEvent &handler, QObject *where, QMouseEvent *event)
{
    if (!handler)
        return;
    const QPoint p = gridPos(where, event);
    handler(*this, event->button(), event->modifiers(), p.x(), p.y());
}

int TDBGridPlus::titleColumnAt(QObject *where, const QPoint &pos) const
{
    // With the indicator shown, title column 0 is the corner cell and header sections shift up by
    // one.
    const int indicator = indicatorVisible() ? 1 : 0;
    if (where == horizontalHeader()->viewport()) {
        if (!horizontalHeader()->viewport()->rect().contains(pos))
            return -1;
        const int logical = horizontalHeader()->logicalIndexAt(pos);
        return logical < 0 ? -1 : logical + indicator;
    }
    // The corner counts as a title cell only while the indicator column is shown.
    if (m_corner && where == m_corner.data() && indicator)
        return m_corner->rect().contains(pos) ? 0 : -1;
    return -1;
}

bool TDBGridPlus::titlePress(QObject *where, QMouseEvent *event)
{
    // With titles hidden there is no column, so the press is passed on as an ordinary mouse-down.
    const int column = titlesVisible() ? titleColumnAt(where, event->position().toPoint()) : -1;
    if (column >= 0) {
        TdbeNativeClick held;
        if (event->modifiers() & Qt::ShiftModifier)
            held |= ncssShift;
        if (event->modifiers() & Qt::ControlModifier)
            held |= ncssCtrl;
        if (event->modifiers() & Qt::AltModifier)
            held |= ncssAlt;
        // Modifiers equal to m_nativeClick leave the press to the base grid's own handling; any
        // other combination, e.g. Shift when only none is native, is captured.
        if (held != m_nativeClick) {
            // Captured: the base grid never sees this press.
            m_capture = {true, column, event->button(), event->modifiers()};
            // Returning true consumes the press, and OnMouseDown is not raised for it.
            return true;
        }
    }
    m_capture = {};
    raiseMouse(OnMouseDown, where, event);
    return false;
}

void TDBGridPlus::titleMove(QObject *where, QMouseEvent *event)
{
    raiseMouse(OnMouseMove, where, event);
    // Leaving the captured cell cancels the click; moving back onto it does not restore it.
    if (m_capture.active && titleColumnAt(where, event->position().toPoint()) != m_capture.column)
        m_capture.active = false;   // moved onto another column or off the title row
}

bool TDBGridPlus::titleRelease(QObject *where, QMouseEvent *event)
{
    raiseMouse(OnMouseUp, where, event);
    if (!m_capture.active)
        return false;
    // Copied and cleared first, so handlers run with no capture pending.
    const TitleCapture capture = m_capture;
    m_capture = {};
    // A release over another cell ends the capture without a click but still consumes the release.
    if (titleColumnAt(where, event->position().toPoint()) != capture.column)
        return true;
    // Data columns count from 0; the indicator's title cell is -1.
    const int index = capture.column - (indicatorVisible() ? 1 : 0);
    const QPoint p = gridPos(where, event);
    // The general handler runs first, then the handler for the button; both receive grid
    // coordinates.
    if (OnColumnClick)
        OnColumnClick(*this, index, capture.button, capture.shift, p.x(), p.y());
    const TColumnClickSimpleEvent *simple = nullptr;
    // Other buttons get only OnColumnClick.
    switch (capture.button) {
    case Qt::LeftButton: simple = &OnColumnLeftClick; break;
    case Qt::RightButton: simple = &OnColumnRightClick; break;
    case Qt::MiddleButton: simple = &OnColumnMiddleClick; break;
    default: break;
    }
    if (simple && *simple)
        (*simple)(*this, index, capture.shift, p.x(), p.y());
    return true;
}

bool TDBGridPlus::eventFilter(QObject *watched, QEvent *event)
{
    const bool title = watched == horizontalHeader()->viewport()
                       || (m_corner && watched == m_corner.data());
    const bool indicator = watched == verticalHeader()->viewport();
    if (title || indicator) {
        // The cast is used only in the mouse cases below.
        auto *mouse = static_cast<QMouseEvent *>(event);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        // A double click is treated as a press, so it can also be captured.
        case QEvent::MouseButtonDblClick:
            if (title)
                return titlePress(watched, mouse);
            // A press on the indicator column ends any title capture.
            m_capture = {};
            raiseMouse(OnMouseDown, watched, mouse);
            break;
        case QEvent::MouseMove:
            if (title)
                titleMove(watched, mouse);
            else
                raiseMouse(OnMouseMove, watched, mouse);
            break;
        case QEvent::MouseButtonRelease:
            if (title)
                return titleRelease(watched, mouse);
            raiseMouse(OnMouseUp, watched, mouse);
            break;
        default:
            break;
        }
    }
    // Unless a title handler returned above, the event still goes through DBGrid's filter.
    return DBGrid::eventFilter(watched, event);
}

void TDBGridPlus::mousePressEvent(QMouseEvent *event)
{
    // A press in the cells drops any pending title capture.
    m_capture = {};
    // The base grid reacts first, so the mouse handlers run after its own handling of the event.
    DBGrid::mousePressEvent(event);
    raiseMouse(OnMouseDown, viewport(), event);
}

void TDBGridPlus::mouseMoveEvent(QMouseEvent *event)
{
    DBGrid::mouseMoveEvent(event);
    raiseMouse(OnMouseMove, viewport(), event);
}

void TDBGridPlus::mouseReleaseEvent(QMouseEvent *event)
{
    DBGrid::mouseReleaseEvent(event);
    raiseMouse(OnMouseUp, viewport(), event);
}
