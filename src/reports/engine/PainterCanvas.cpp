/*
 * Draws report primitives through a QPainter whose coordinates are already points. It saves and
 * restores the painter around each primitive, so pens, brushes and fonts do not carry over from
 * one to the next. pushClip saves without restoring and popClip restores, so the two must come in
 * pairs.
 */
#include "PainterCanvas.h"

#include <QPaintDevice>
#include <QPainter>

namespace {

// The font that prints at its point size through a painter scaled from points to dots.
QFont deviceFont(const QPainter &painter, const QFont &font)
{
    QFont f = font;
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 72;
    // The painter's scale already turns points into device dots, so the font shrinks by 72/dpi to
    // cancel the device's own conversion: 10 pt at 96 dpi becomes 7.5 pt. With no device, 72
    // leaves the size as it is.
    f.setPointSizeF(font.pointSizeF() * 72.0 / dpi);
    return f;
}

} // namespace

PainterCanvas::PainterCanvas(QPainter &painter) : m_painter(painter) {}

bool PainterCanvas::fits(const QString &, const QFont &, double) { return false; }

void PainterCanvas::drawText(const QRectF &line, Qt::Alignment horizontal, const QString &text,
                             const QFont &font, const QColor &colour)
{
    m_painter.save();
    m_painter.setFont(deviceFont(m_painter, font));
    m_painter.setPen(colour);
    m_painter.drawText(line, int(horizontal) | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, text);
    m_painter.restore();
}

void PainterCanvas::drawLine(const QLineF &line, const QColor &colour, double width)
{
    m_painter.save();
    QPen pen(colour);
    pen.setWidthF(width);
    // Flat caps end the stroke exactly at the line's end points.
    pen.setCapStyle(Qt::FlatCap);
    m_painter.setPen(pen);
    m_painter.drawLine(line);
    m_painter.restore();
}

void PainterCanvas::drawRect(const QRectF &rect, const QColor &lineColour, double lineWidth,
                             const QColor &fill)
{
    m_painter.save();
    if (lineColour.isValid() && lineWidth > 0) {
        QPen pen(lineColour);
        pen.setWidthF(lineWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        m_painter.setPen(pen);
    } else {
        m_painter.setPen(Qt::NoPen);
    }
    m_painter.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
    m_painter.drawRect(rect);
    m_painter.restore();
}

void PainterCanvas::pushClip(const QRectF &rect)
{
    m_painter.save();
    m_painter.setClipRect(rect, Qt::IntersectClip);
}

void PainterCanvas::popClip() { m_painter.restore(); }
