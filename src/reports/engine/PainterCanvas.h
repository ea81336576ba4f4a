#pragma once

#include "PageCanvas.h"

class QPainter;

// A page canvas over a QPainter: the preview widget, a printer, an image. The painter's
// coordinates must already be points (PagePainter::scaleToPoints).
//
// Fonts are sized so that a point of text is a point on the page whatever the device's
// resolution. Texts are always cut at their boxes: measuring them on the device would cost more
// than the clip.
class PainterCanvas final : public PageCanvas
{
public:
    explicit PainterCanvas(QPainter &painter);

    bool fits(const QString &text, const QFont &font, double width) override;
    void drawText(const QRectF &line, Qt::Alignment horizontal, const QString &text, const QFont &font,
                  const QColor &colour) override;
    void drawLine(const QLineF &line, const QColor &colour, double width) override;
    void drawRect(const QRectF &rect, const QColor &lineColour, double lineWidth,
                  const QColor &fill) override;
    void pushClip(const QRectF &rect) override;
    void popClip() override;

private:
    QPainter &m_painter;
};
