/*
 * Turns glyph outlines into a small TrueType font. addGlyph converts each QPainterPath into
 * rounded quadratic contours and encodes it straight away as a glyf entry, keeping its bounds and
 * its point and contour counts. build() then derives the head, hhea, maxp, name, hmtx, loca and
 * post tables from those glyphs and writes them behind a table directory, each padded to four
 * bytes. The head table's checksum adjustment is written last, over the finished bytes.
 */
#include "TrueTypeProgram.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Writes big-endian and keeps only the low 16 bits, so a negative coordinate lands as two's
// complement: −3 becomes FF FD.
void put16(QByteArray &out, int value)
{
    const quint16 v = quint16(value);
    out += char(v >> 8);
    out += char(v & 0xFF);
}

void put32(QByteArray &out, quint32 value)
{
    put16(out, int(value >> 16));
    put16(out, int(value & 0xFFFF));
}

// Sums a zero-padded copy of the table as big-endian 32-bit words; the sum wraps modulo 2^32.
quint32 checksum(const QByteArray &table)
{
    QByteArray padded = table;
    while (padded.size() % 4)
        padded += '\0';
    quint32 sum = 0;
    for (qsizetype i = 0; i < padded.size(); i += 4)
        sum += qFromBigEndian<quint32>(padded.constData() + i);
    return sum;
}

struct Point
{
    double x;
    double y;
    bool onCurve;
};

QPointF mid(const QPointF &a, const QPointF &b) { return (a + b) / 2; }

// A cubic Bézier as quadratic pieces (control point, end point) within a quarter of a font unit
// (cubics that are raised quadratics, as TrueType outlines come back, give exactly one piece).
void cubicToQuadratics(const QPointF &p0, const QPointF &c1, const QPointF &c2, const QPointF &p3,
                       std::vector<Point> &out, int depth = 0)
{
    const QPointF d = p3 - 3 * c2 + 3 * c1 - p0;
    // Estimates how far one quadratic strays from the cubic from the third difference d; d is zero
    // for an exact raised quadratic. Stopping at depth 8 caps a curve at 256 pieces.
    const double error = std::hypot(d.x(), d.y()) * std::sqrt(3.0) / 36.0;
    if (error <= 0.25 || depth >= 8) {
        // For a raised quadratic with control q, c1 = (p0 + 2q) / 3 and c2 = (2q + p3) / 3, so
        // (3(c1 + c2) − p0 − p3) / 4 gives q exactly.
        const QPointF control = (3 * (c1 + c2) - p0 - p3) / 4;
        out.push_back({control.x(), control.y(), false});
        out.push_back({p3.x(), p3.y(), true});
        return;
    }
    // Halved by de Casteljau's construction.
    const QPointF a = mid(p0, c1), b = mid(c1, c2), c = mid(c2, p3);
    // m is the curve's point at t = 0.5; each half is then refined on its own.
    const QPointF ab = mid(a, b), bc = mid(b, c), m = mid(ab, bc);
    cubicToQuadratics(p0, a, ab, m, out, depth + 1);
    cubicToQuadratics(m, bc, c, p3, out, depth + 1);
}

// The outline's contours as TrueType points, y turned upwards and rounded to font units.
std::vector<std::vector<Point>> contoursOf(const QPainterPath &path)
{
    std::vector<std::vector<Point>> contours;
    QPointF current;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            // Each MoveTo starts a contour; a line or curve that comes before any MoveTo gets a
            // contour made for it.
            contours.emplace_back();
            contours.back().push_back({e.x, e.y, true});
            current = e;
            break;
        case QPainterPath::LineToElement:
            if (contours.empty())
                contours.emplace_back();
            contours.back().push_back({e.x, e.y, true});
            current = e;
            break;
        case QPainterPath::CurveToElement: {
            if (contours.empty())
                contours.emplace_back();
            // A curve spans three elements: this first control point, then two CurveToData
            // elements holding the second control and the end, which is why i skips two.
            const QPointF c1 = e, c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
            cubicToQuadratics(current, c1, c2, end, contours.back());
            current = end;
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    for (auto &contour : contours) {
        for (Point &p : contour) {
            p.x = std::round(p.x);
            // Negating y turns Qt's downward y upwards. Rounding comes after the splitting, so
            // curves are refined in unrounded coordinates.
            p.y = std::round(-p.y);
        }
        // A contour closes by itself: its last point is not its first again.
        while (contour.size() > 1 && contour.back().onCurve && contour.back().x == contour.front().x &&
               contour.back().y == contour.front().y)
            contour.pop_back();
    }
    // Contours left with fewer than two points are dropped; a glyph left with none is stored as
    // blank.
    std::erase_if(contours, [](const auto &c) { return c.size() < 2; });
    return contours;
}

// One coordinate of the glyf table: a delta in one byte (with its sign in the flags), none when
// it repeats the previous one, or two bytes.
void putDelta(int delta, quint8 &flags, QByteArray &bytes, quint8 shortBit, quint8 sameOrPositiveBit)
{
    // The same-or-positive bit means "repeats the previous value" without the short bit and
    // "positive" with it. A delta of −40 sets only the short bit and writes byte 40; a delta of
    // 300 writes two bytes, 01 2C.
    if (delta == 0) {
        flags |= sameOrPositiveBit;
    } else if (delta >= -255 && delta <= 255) {
        flags |= shortBit;
        if (delta > 0)
            flags |= sameOrPositiveBit;
        bytes += char(quint8(std::abs(delta)));
    } else {
        put16(bytes, delta);
    }
}

} // namespace

TrueTypeProgram::TrueTypeProgram(int unitsPerEm, double ascent, double descent, Names names)
    : m_unitsPerEm(unitsPerEm),
      m_ascent(int(std::lround(ascent))),
      m_descent(int(std::lround(descent))),
      m_names(std::move(names))
{
}

void TrueTypeProgram::addGlyph(const QPainterPath &outline, double advance)
{
    Glyph glyph;
    // Advances are rounded to whole font units and never go below zero.
    glyph.advance = std::max(0, int(std::lround(advance)));
    const auto contours = contoursOf(outline);
    if (contours.empty()) {
        m_glyphs.push_back(glyph);
        return;
    }
    // Bounds start inverted so that the first point sets all four.
    glyph.xMin = glyph.yMin = std::numeric_limits<int>::max();
    glyph.xMax = glyph.yMax = std::numeric_limits<int>::min();
    QByteArray ends, flags, xs, ys;
    // Coordinates are stored as deltas from the previous point, running on across contours and
    // starting from the origin.
    int lastX = 0, lastY = 0;
    for (const auto &contour : contours) {
        for (const Point &p : contour) {
            const int x = int(p.x), y = int(p.y);
            glyph.xMin = std::min(glyph.xMin, x);
            glyph.xMax = std::max(glyph.xMax, x);
            glyph.yMin = std::min(glyph.yMin, y);
            glyph.yMax = std::max(glyph.yMax, y);
            quint8 flag = p.onCurve ? 0x01 : 0x00;
            putDelta(x - lastX, flag, xs, 0x02, 0x10);
            putDelta(y - lastY, flag, ys, 0x04, 0x20);
            flags += char(flag);
            lastX = x;
            lastY = y;
            ++glyph.points;
        }
        // Each contour records the index of its last point counted over the whole glyph: contours
        // of 4 and 3 points give 3 and 6.
        put16(ends, glyph.points - 1);
        ++glyph.contours;
    }
    QByteArray &data = glyph.data;
    // The entry is the contour count and bounding box, the contour end points, a zero instruction
    // length, then one flag per point (flags are not run-length packed) and the x and y arrays.
    put16(data, glyph.contours);
    put16(data, glyph.xMin);
    put16(data, glyph.yMin);
    put16(data, glyph.xMax);
    put16(data, glyph.yMax);
    data += ends;
    put16(data, 0);   // no instructions
    data += flags + xs + ys;
    // Padding each entry to four bytes keeps the loca offsets, built from summed sizes, aligned.
    while (data.size() % 4)
        data += '\0';
    m_glyphs.push_back(std::move(glyph));
}

QRect TrueTypeProgram::boundingBox() const
{
    // Blank glyphs are skipped so their zero bounds do not pull the box towards the origin; with
    // no outlined glyph the box stays a null QRect.
    QRect box;
    for (const Glyph &g : m_glyphs)
        if (!g.data.isEmpty())
            box |= QRect(QPoint(g.xMin, g.yMin), QPoint(g.xMax, g.yMax));
    return box;
}

QByteArray TrueTypeProgram::head() const
{
    const QRect box = boundingBox();
    QByteArray t;
    put32(t, 0x00010000);   // version
    put32(t, 0x00010000);   // font revision
    put32(t, 0);            // checksum adjustment, filled in by build()
    put32(t, 0x5F0F3CF5);   // magic number
    put16(t, 0x0001);       // baseline at y = 0
    put16(t, m_unitsPerEm);
    put32(t, 0);            // created and modified: not known
    put32(t, 0);
    put32(t, 0);
    put32(t, 0);
    // The box's top and bottom are yMin and yMax here, as boundingBox() builds it with y growing
    // upwards.
    put16(t, box.left());
    put16(t, box.top());
    put16(t, box.right());
    put16(t, box.bottom());
    put16(t, 0);            // style
    put16(t, 8);            // smallest readable size in pixels
    put16(t, 2);            // mixed directions
    // The 1 declares 32-bit loca offsets, which build() writes with put32.
    put16(t, 1);            // long offsets in loca
    put16(t, 0);
    return t;
}

QByteArray TrueTypeProgram::hhea() const
{
    // Blank glyphs count only towards the widest advance; the side bearing minimums and the extent
    // start at zero and are taken over outlined glyphs.
    int widest = 0, minLeft = 0, minRight = 0, extent = 0;
    for (const Glyph &g : m_glyphs) {
        widest = std::max(widest, g.advance);
        if (g.data.isEmpty())
            continue;
        minLeft = std::min(minLeft, g.xMin);
        minRight = std::min(minRight, g.advance - g.xMax);
        extent = std::max(extent, g.xMax);
    }
    QByteArray t;
    put32(t, 0x00010000);
    put16(t, m_ascent);
    // The descent is written negative because it lies below the baseline.
    put16(t, -m_descent);
    put16(t, 0);            // line gap
    put16(t, widest);
    put16(t, minLeft);
    put16(t, minRight);
    put16(t, extent);
    put16(t, 1);            // upright caret
    put16(t, 0);
    put16(t, 0);
    for (int i = 0; i < 5; ++i)
        put16(t, 0);        // reserved, then the metric data format
    // Every glyph gets a full advance and left side bearing pair in hmtx, so the count of such
    // pairs is the glyph count.
    put16(t, glyphCount());
    return t;
}

QByteArray TrueTypeProgram::maxp() const
{
    int points = 0, contours = 0;
    for (const Glyph &g : m_glyphs) {
        // maxp holds the largest point and contour counts of any single glyph, not totals.
        points = std::max(points, g.points);
        contours = std::max(contours, g.contours);
    }
    QByteArray t;
    put32(t, 0x00010000);
    put16(t, glyphCount());
    put16(t, points);
    put16(t, contours);
    put16(t, 0);            // no composite glyphs
    put16(t, 0);
    put16(t, 2);            // zones
    for (int i = 0; i < 8; ++i)
        put16(t, 0);        // no instructions: no storage, functions or stack
    return t;
}

QByteArray TrueTypeProgram::name() const
{
    // Name IDs 1, 2, 4 and 6 carry the family, style, full name and PostScript name; the full name
    // is trimmed so an empty style leaves no trailing space.
    const std::pair<int, QString> records[] = {{1, m_names.family},
                                               {2, m_names.style},
                                               {4, (m_names.family + u' ' + m_names.style).trimmed()},
                                               {6, m_names.postScript}};
    QByteArray strings;
    QByteArray t;
    put16(t, 0);
    put16(t, int(std::size(records)));
    // Strings start after the 6-byte header and 12 bytes per record: 6 + 12 × 4 = 54.
    put16(t, 6 + 12 * int(std::size(records)));
    for (const auto &[id, text] : records) {
        QByteArray utf16;
        // Each QChar is one UTF-16 code unit written big-endian, so a surrogate pair goes out as
        // its two units.
        for (const QChar c : text)
            put16(utf16, c.unicode());
        put16(t, 3);        // Windows, Unicode BMP, US English
        put16(t, 1);
        put16(t, 0x0409);
        put16(t, id);
        put16(t, int(utf16.size()));
        put16(t, int(strings.size()));
        strings += utf16;
    }
    return t + strings;
}

QByteArray TrueTypeProgram::build() const
{
    QByteArray glyf, loca, hmtx;
    for (const Glyph &g : m_glyphs) {
        // loca gets one offset per glyph and a final one for the end, n + 1 entries in all; a
        // blank glyph has the same offset on both sides.
        put32(loca, quint32(glyf.size()));
        glyf += g.data;
        put16(hmtx, g.advance);
        // The left side bearing is the glyph's xMin, or zero for a blank glyph.
        put16(hmtx, g.data.isEmpty() ? 0 : g.xMin);
    }
    put32(loca, quint32(glyf.size()));
    QByteArray post;
    // A format 3.0 post table, 32 bytes: the version and seven zero fields.
    put32(post, 0x00030000);   // no glyph names
    for (int i = 0; i < 7; ++i)
        put32(post, 0);

    // Tables in the order of their tags, as the directory lists them.
    std::map<QByteArray, QByteArray> tables{{"glyf", glyf}, {"head", head()}, {"hhea", hhea()},
                                            {"hmtx", hmtx},  {"loca", loca},   {"maxp", maxp()},
                                            {"name", name()}, {"post", post}};
    const int count = int(tables.size());
    int entrySelector = 0;
    // entrySelector ends as floor(log2(count)). With 8 tables, 2 << 2 = 8 ≤ 8 but 2 << 3 = 16 > 8,
    // so it is 3, searchRange is 16 << 3 = 128 and the range shift is 8 × 16 − 128 = 0.
    while ((2 << entrySelector) <= count)
        ++entrySelector;
    const int searchRange = 16 << entrySelector;
    QByteArray font;
    put32(font, 0x00010000);
    put16(font, count);
    put16(font, searchRange);
    put16(font, entrySelector);
    put16(font, count * 16 - searchRange);
    // The first table starts after the 12-byte header and 16 bytes per directory entry: 12 + 16 ×
    // 8 = 140.
    quint32 offset = quint32(12 + 16 * count);
    QByteArray body;
    qsizetype headAt = -1;
    for (const auto &[tag, data] : tables) {
        font += tag;
        // Each checksum covers only that table's bytes; head's is taken while its adjustment field
        // is still zero.
        put32(font, checksum(data));
        put32(font, offset);
        put32(font, quint32(data.size()));
        // The head table's offset is kept so its adjustment field, 8 bytes in, can be written
        // after the whole font is summed.
        if (tag == "head")
            headAt = offset;
        body += data;
        while (body.size() % 4)
            body += '\0';
        offset = quint32(12 + 16 * count + body.size());
    }
    font += body;
    // The whole font sums to a fixed number once the head table holds the adjustment.
    const quint32 adjustment = 0xB1B0AFBA - checksum(font);
    // The sum above is taken with the field still zero, so the adjustment is written only this
    // once.
    qToBigEndian<quint32>(adjustment, font.data() + headAt + 8);
    return font;
}
