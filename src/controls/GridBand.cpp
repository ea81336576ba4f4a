/*
 * Lays a band's columns out inside a rectangle and looks columns up by name. place splits the
 * rectangle into one or two horizontal strips and divides each strip's width among its columns by
 * their shares.
 */
#include "GridBand.h"

#include <cmath>

QList<GridBand::Placed> GridBand::place(const QRect &twoLines) const
{
    QList<Placed> placed;
    const bool oneLine = lines[1].isEmpty();
    // With no second line, the first line takes the whole height; otherwise it takes the lower
    // half of an odd height, e.g. 21 pixels gives 10 on top and 11 below.
    const int topHeight = oneLine ? twoLines.height() : twoLines.height() / 2;
    for (int line = 0; line < 2; ++line) {
        const QList<BandColumn> &columns = lines[size_t(line)];
        if (columns.isEmpty())
            continue;
        const int top = line == 0 ? twoLines.top() : twoLines.top() + topHeight;
        const int height = line == 0 ? topHeight : twoLines.height() - topHeight;
        double total = 0;
        for (const BandColumn &c : columns)
            total += qMax(c.width, 0);
        // Negative widths count as zero; when no share is positive, every column gets an equal
        // share, e.g. three zero-width columns split 90 pixels 30/30/30.
        const bool equal = total <= 0;
        if (equal)
            total = double(columns.size());
        double before = 0;
        for (int i = 0; i < columns.size(); ++i) {
            const double share = equal ? 1.0 : qMax(columns[i].width, 0);
            // Edges come from the running share sum, so rounding never accumulates: shares 1 and 2
            // over 100 pixels give edges at 0, 33 and 100.
            const int left = twoLines.left()
                             + int(std::lround(before * twoLines.width() / total));
            before += share;
            const bool last = i == columns.size() - 1;
            // The last column always ends exactly at the rectangle's right edge.
            const int right = last ? twoLines.left() + twoLines.width()
                                   : twoLines.left()
                                         + int(std::lround(before * twoLines.width() / total));
            placed.append({line, int(i), QRect(left, top, right - left, height), oneLine, last});
        }
    }
    return placed;
}

bool GridBand::hasColumn(const QString &name) const
{
    for (const auto &line : lines)
        for (const BandColumn &c : line)
            if (c.name == name)
                return true;
    return false;
}
