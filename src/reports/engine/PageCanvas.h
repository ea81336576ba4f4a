#pragma once

#include <QColor>
#include <QFont>
#include <QLineF>
#include <QRectF>
#include <QString>

// What pages are drawn on: the marks a page is made of, placed in points from the top left
// corner of the paper. The painters of the primitives (PagePainter) draw through it, so the
// preview, the printer and a PDF file show a page by the same routines; each kind of output
// only says how a mark is made on it.
class PageCanvas
{
public:
    virtual ~PageCanvas();

    // Whether the line of text is certainly no wider than `width` points as this canvas prints
    // it. A canvas that cannot tell cheaply answers false, and the text is cut at its box.
    virtual bool fits(const QString &text, const QFont &font, double width) = 0;
    // One line of text whose top is the line box's top, placed across the box by the
    // horizontal alignment (left, right or centred). The font is sized in points.
    virtual void drawText(const QRectF &line, Qt::Alignment horizontal, const QString &text,
                          const QFont &font, const QColor &colour) = 0;
    virtual void drawLine(const QLineF &line, const QColor &colour, double width) = 0;
    // No outline when the line colour is invalid or the width is not positive; not filled when
    // the fill is invalid.
    virtual void drawRect(const QRectF &rect, const QColor &lineColour, double lineWidth,
                          const QColor &fill) = 0;

    // Until the matching popClip(), what is drawn is cut at the rectangle (and at any clip
    // already set). CanvasClip pairs them.
    virtual void pushClip(const QRectF &rect) = 0;
    virtual void popClip() = 0;
};

// Clips a canvas for as long as it lives.
class CanvasClip
{
public:
    CanvasClip(PageCanvas &canvas, const QRectF &rect) : m_canvas(canvas) { m_canvas.pushClip(rect); }
    ~CanvasClip() { m_canvas.popClip(); }
    CanvasClip(const CanvasClip &) = delete;
    CanvasClip &operator=(const CanvasClip &) = delete;

private:
    PageCanvas &m_canvas;
};
