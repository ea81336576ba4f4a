#pragma once

#include "PageCanvas.h"
#include "RenderedReport.h"

#include <QImage>

class QPainter;

// Paints pages of primitives on any canvas: a preview widget, a printer or an image through a
// QPainter, a PDF file through its own canvas. The same routine paints each kind of primitive
// for every output.
namespace PagePainter {

void paint(PageCanvas &canvas, const TextItem &text);
void paint(PageCanvas &canvas, const LineItem &line);
void paint(PageCanvas &canvas, const RectItem &rect);

// Everything on the page (not the paper itself: a preview draws its own white sheet).
void paintPage(PageCanvas &canvas, const RenderedPage &page);
// The same on a painter whose coordinates are points (see scaleToPoints).
void paintPage(QPainter &painter, const RenderedPage &page);

// Scales the painter from points to its device's dots, times the zoom.
void scaleToPoints(QPainter &painter, double zoom = 1.0);

// The page on white paper as an image of that many dots per inch.
QImage pageImage(const RenderedPage &page, double dotsPerInch);

} // namespace PagePainter
