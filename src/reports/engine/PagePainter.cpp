/*
 * Draws rendered pages through the PageCanvas interface. Each kind of primitive has a paint()
 * overload, chosen by std::visit. Text is laid out line by line with vertical alignment and
 * clipped only when it may not fit. Helpers scale a QPainter from points to device dots and render
 * a page into a white image.
 */
#include "PagePainter.h"

#include "PainterCanvas.h"

#include <QPaintDevice>
#include <QPainter>
#include <optional>

namespace PagePainter {
namespace {

constexpr double kEpsilon = 1e-6;

Qt::Alignment horizontal(Qt::Alignment alignment)
{
    const Qt::Alignment h = alignment & (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter);
    // Text with no horizontal flag is left-aligned.
    return h ? h : Qt::AlignLeft;
}

} // namespace

void paint(PageCanvas &canvas, const TextItem &text)
{
    if (text.lines.isEmpty())
        return;
    const double block = text.lineHeight * double(text.lines.size());
    double top = text.box.top();
    if (text.alignment & Qt::AlignBottom)
        top = text.box.bottom() - block;
    else if (text.alignment & Qt::AlignVCenter)
        top = text.box.top() + (text.box.height() - block) / 2;
    // Clamping the top keeps an overlong block starting at the box's top, so any overflow runs
    // downward.
    top = std::max(top, text.box.top());
    // A text never spills into its neighbours: it is cut at its box (which always has room for
    // one line) unless it certainly fits.
    const QRectF room(text.box.left(), text.box.top(), text.box.width(),
                      std::max(text.box.height(), text.lineHeight));
    // Clipping is skipped only when the block fits vertically and every line passes the canvas's
    // width test; the loop stops at the first failure.
    bool fits = top + block <= room.bottom() + kEpsilon;
    for (qsizetype i = 0; fits && i < text.lines.size(); ++i)
        fits = canvas.fits(text.lines[i], text.font, text.box.width());
    std::optional<CanvasClip> clip;
    if (!fits)
        clip.emplace(canvas, room);
    const Qt::Alignment across = horizontal(text.alignment);
    for (qsizetype i = 0; i < text.lines.size(); ++i) {
        const QRectF line(text.box.left(), top + double(i) * text.lineHeight, text.box.width(),
                          text.lineHeight);
        canvas.drawText(line, across, text.lines[i], text.font, text.colour);
    }
}

void paint(PageCanvas &canvas, const LineItem &line) { canvas.drawLine(line.line, line.colour, line.width); }

void paint(PageCanvas &canvas, const RectItem &rect)
{
    canvas.drawRect(rect.box, rect.lineColour, rect.lineWidth, rect.fill);
}

void paintPage(PageCanvas &canvas, const RenderedPage &page)
{
    for (const PagePrimitive &primitive : page.items())
        std::visit([&canvas](const auto &item) { paint(canvas, item); }, primitive);
}

void paintPage(QPainter &painter, const RenderedPage &page)
{
    PainterCanvas canvas(painter);
    paintPage(canvas, page);
}

void scaleToPoints(QPainter &painter, double zoom)
{
    const QPaintDevice *device = painter.device();
    // Without a device the scale is that of 72 dpi, so one point is one unit.
    const double x = device ? device->logicalDpiX() / 72.0 : 1.0;
    const double y = device ? device->logicalDpiY() / 72.0 : 1.0;
    painter.scale(x * zoom, y * zoom);
}

QImage pageImage(const RenderedPage &page, double dotsPerInch)
{
    const double scale = dotsPerInch / 72.0;
    // For example, a 595 by 842 point page at 150 dpi gives a 1240 by 1755 pixel image.
    QImage image(qCeil(page.size().width() * scale), qCeil(page.size().height() * scale),
                 QImage::Format_RGB32);
    // Converts dots per inch to dots per metre for the image's metadata; 300 dpi gives 11811.
    const int dotsPerMetre = qRound(dotsPerInch / 0.0254);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    scaleToPoints(painter);
    paintPage(painter, page);
    return image;
}

} // namespace PagePainter
