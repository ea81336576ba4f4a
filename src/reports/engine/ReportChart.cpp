/*
 * Draws a ChartData as page primitives within the control's box. Each layout asks the source once,
 * then appends the legend, scale titles, gridlines and scale labels, bars, the line with its
 * markers, category and group labels, and last the axes, so later items paint over earlier ones.
 * The line's scale reuses the bars' tick count from niceScale so both share the gridlines.
 */
#include "ReportChart.h"

#include "TextMeasurer.h"

#include <algorithm>
#include <cmath>

namespace {

const QColor kGrid(0xb0, 0xb0, 0xb0);
constexpr double kAxisWidth = 0.75;
constexpr double kLineWidth = 1.5;
constexpr double kMarker = 5;       // the side of a line's square marker
constexpr double kSwatch = 9;       // the side of a legend's sample

QString number(double value, double step)
{
    // As many decimals as the step needs: 0.25 steps print two, whole steps none.
    int decimals = 0;
    // Stops at three decimals, so a step of 0.0001 still prints with three; the 1e-9 tolerance
    // absorbs floating error in the scaled step.
    while (decimals < 3 && std::abs(step * std::pow(10.0, decimals) - std::round(step * std::pow(10.0, decimals))) > 1e-9)
        ++decimals;
    return QString::number(value, 'f', decimals);
}

// Appends chart pieces to the caller's vector in the chart's font; every text is one line of the
// font's line height.
class Drawing
{
public:
    Drawing(std::vector<PagePrimitive> &out, TextMeasurer &measurer, const QFont &font)
        : m_out(out), m_measurer(measurer), m_font(font), m_lineHeight(measurer.lineHeight(font))
    {
    }

    double lineHeight() const { return m_lineHeight; }
    double width(const QString &text) { return m_measurer.width(text, m_font); }

    void text(const QRectF &box, const QString &text, Qt::Alignment alignment)
    {
        TextItem item;
        item.box = box;
        item.text = text;
        item.lines = QStringList{text};
        item.lineHeight = m_lineHeight;
        item.font = m_font;
        item.alignment = alignment;
        m_out.push_back(std::move(item));
    }
    void line(const QPointF &from, const QPointF &to, const QColor &colour, double width)
    {
        m_out.push_back(LineItem{QLineF(from, to), colour, width});
    }
    void rect(const QRectF &box, const QColor &fill, double outline = 0.5)
    {
        m_out.push_back(RectItem{box, Qt::black, outline, fill});
    }

private:
    std::vector<PagePrimitive> &m_out;
    TextMeasurer &m_measurer;
    QFont m_font;
    double m_lineHeight;
};

// Missing values are skipped and the result starts at 0, so an empty or all-negative series yields
// 0.
double largest(const std::vector<std::optional<double>> &values)
{
    double top = 0;
    for (const auto &v : values)
        if (v)
            top = std::max(top, *v);
    return top;
}

} // namespace

ReportChart::ReportChart(const QRectF &rect, Source source)
    : ReportControlOf<ReportChart>(rect), m_source(std::move(source))
{
    // Charts use a 7.5-point font until setFont replaces it.
    m_font.setPointSizeF(7.5);
}

std::unique_ptr<ReportChart> ReportChart::create(const QRectF &rect, Source source)
{
    return std::unique_ptr<ReportChart>(new ReportChart(rect, std::move(source)));
}

ReportChart &ReportChart::setFont(const QFont &font)
{
    m_font = font;
    return *this;
}

std::pair<double, double> ReportChart::niceScale(double maximum, int steps, double smallest)
{
    // Worked: maximum 37 in 5 steps gives rough 7.4 and power 1; factors 1, 2 and 5 fall short and
    // 10 passes, so the step is 10 and the top 40.
    const double rough = std::max(maximum, 0.0) / std::max(steps, 1);
    double step = smallest;
    // When the rough step is at most `smallest`, that step is used as is: maximum 0 gives step 1
    // and top 1.
    if (rough > smallest) {
        const double power = std::pow(10.0, std::floor(std::log10(rough)));
        for (double factor : {1.0, 2.0, 5.0, 10.0}) {
            step = factor * power;
            if (step >= rough - 1e-9)
                break;
        }
    }
    // The max keeps the top at least one step, and the 1e-9 keeps an exact multiple such as 40
    // from rounding up to 50.
    const double top = std::max(step, std::ceil(maximum / step - 1e-9) * step);
    return {step, top};
}

PagePrimitive ReportChart::layOut(const ReportContext &, TextMeasurer &) const
{
    // Only the box, with default colours and zero width; layOutInto below draws the chart without
    // calling this.
    return RectItem{m_rect, QColor(), 0, QColor()};
}

void ReportChart::layOutInto(const ReportContext &context, TextMeasurer &measurer,
                             std::vector<PagePrimitive> &out) const
{
    // The source is asked once per layout, so every part below draws the same data.
    const ChartData data = m_source(context);
    Drawing draw(out, measurer, m_font);
    const double lh = draw.lineHeight();
    const size_t n = size_t(data.categories.size());

    // The legend: a sample and the name of every series, in a row along the top.
    double x = m_rect.left();
    const double legendY = m_rect.top();
    for (const ChartData::Series &bars : data.bars) {
        // Each swatch is centred vertically in the text line; its name follows 3 points after, and
        // 12 points separate entries.
        draw.rect(QRectF(x, legendY + (lh - kSwatch) / 2, kSwatch, kSwatch), bars.fill);
        x += kSwatch + 3;
        const double w = draw.width(bars.name) + 2;
        draw.text(QRectF(x, legendY, w, lh), bars.name, Qt::AlignLeft | Qt::AlignVCenter);
        x += w + 12;
    }
    if (data.line) {
        const double y = legendY + lh / 2;
        // The line's sample is 16 points long with a marker at its middle, x + 8.
        draw.line({x, y}, {x + 16, y}, Qt::black, kLineWidth);
        draw.rect(QRectF(x + 8 - kMarker / 2, y - kMarker / 2, kMarker, kMarker), Qt::white, 0.75);
        x += 19;
        const double w = draw.width(data.line->name) + 2;
        draw.text(QRectF(x, legendY, w, lh), data.line->name, Qt::AlignLeft | Qt::AlignVCenter);
    }

    // The scales, their titles over them.
    double barTop = 0;
    for (const ChartData::Series &bars : data.bars)
        barTop = std::max(barTop, largest(bars.values));
    const auto [barStep, barMax] = niceScale(barTop, 5);
    // With barMax 40 and step 10 this is 4; the top is a whole number of steps, so lround only
    // absorbs float error.
    const int ticks = int(std::lround(barMax / barStep));
    // The line's scale takes as many steps as the bars', so that both share the gridlines.
    const double lineUnit = data.line ? niceScale(largest(data.line->values), ticks, 0.01).first : 1;
    // Worked: line values peaking at 0.83 with 4 ticks give rough 0.2075 and unit 0.5, so the
    // right scale runs from 0 to 2.0.
    const double lineScaleTop = lineUnit * ticks;

    // The label width is measured on the top value only.
    const double leftLabels = draw.width(number(barMax, barStep));
    const double rightLabels = data.line ? draw.width(number(lineScaleTop, lineUnit)) : 0;
    const double titlesY = legendY + lh + 6;
    const double groupLines = data.categoryGroups.isEmpty() ? 1 : 2;
    // The plot leaves room for the left labels plus 6 points, the right labels when there is a
    // line, a legend line and a title line above, and one or two label lines below.
    const QRectF plot(m_rect.left() + leftLabels + 6, titlesY + lh + 4,
                      m_rect.width() - leftLabels - 6 - (data.line ? rightLabels + 6 : 0),
                      m_rect.bottom() - (titlesY + lh + 4) - groupLines * lh - 4);
    draw.text(QRectF(m_rect.left(), titlesY, plot.width() / 2, lh), data.barScaleTitle,
              Qt::AlignLeft | Qt::AlignVCenter);
    if (data.line)
        draw.text(QRectF(plot.center().x(), titlesY, m_rect.right() - plot.center().x(), lh),
                  data.lineScaleTitle, Qt::AlignRight | Qt::AlignVCenter);

    // barMax is at least one step and every step is at least `smallest`, so neither divisor is
    // zero.
    auto barY = [&](double v) { return plot.bottom() - plot.height() * v / barMax; };
    auto lineY = [&](double v) { return plot.bottom() - plot.height() * v / lineScaleTop; };
    for (int i = 0; i <= ticks; ++i) {
        const double y = barY(i * barStep);
        // No gridline at 0, where the bottom axis is drawn last.
        if (i > 0)
            draw.line({plot.left(), y}, {plot.right(), y}, kGrid, 0.4);
        draw.text(QRectF(m_rect.left(), y - lh / 2, leftLabels + 2, lh), number(i * barStep, barStep),
                  Qt::AlignRight | Qt::AlignVCenter);
        if (data.line && n > 0)
            draw.text(QRectF(plot.right() + 4, y - lh / 2, rightLabels + 2, lh),
                      number(i * lineUnit, lineUnit), Qt::AlignLeft | Qt::AlignVCenter);
    }

    if (n == 0) {
        draw.text(plot, data.emptyText, Qt::AlignHCenter | Qt::AlignVCenter);
    } else {
        // The bars of a category take 70% of its width, side by side.
        const double slot = plot.width() / double(n);
        // Worked: 300 points for 12 categories gives a slot of 25; two series take 8.75 each,
        // starting 3.75 in, the 15% margin on each side.
        const double barWidth = slot * 0.7 / double(std::max<size_t>(data.bars.size(), 1));
        for (size_t c = 0; c < n; ++c) {
            double bx = plot.left() + slot * double(c) + slot * 0.15;
            for (const ChartData::Series &bars : data.bars) {
                const std::optional<double> v = c < bars.values.size() ? bars.values[c] : std::nullopt;
                // Missing, zero and negative values draw no bar; bars under 3 points wide get a
                // thinner outline.
                if (v && *v > 0)
                    draw.rect(QRectF(bx, barY(*v), barWidth, plot.bottom() - barY(*v)), bars.fill,
                              barWidth < 3 ? 0.25 : 0.5);
                bx += barWidth;
            }
        }
        // The line through the points it has, broken where one is missing; a marker on each.
        if (data.line) {
            const auto &values = data.line->values;
            auto point = [&](size_t c) {
                return QPointF(plot.left() + slot * (double(c) + 0.5), lineY(*values[c]));
            };
            // A segment joins two neighbours only when both have a value, so one missing value
            // breaks the line on both sides of it.
            for (size_t c = 1; c < n && c < values.size(); ++c)
                if (values[c - 1] && values[c])
                    draw.line(point(c - 1), point(c), Qt::black, kLineWidth);
            // Markers shrink to 80% of the slot when categories are narrower than a marker.
            const double marker = std::min(kMarker, slot * 0.8);
            for (size_t c = 0; c < n && c < values.size(); ++c)
                if (values[c]) {
                    const QPointF p = point(c);
                    draw.rect(QRectF(p.x() - marker / 2, p.y() - marker / 2, marker, marker),
                              Qt::white, 0.75);
                }
        }
        // Category labels, every k-th when they would run into each other; the group under the
        // first of each group.
        double widest = 0;
        for (const QString &label : data.categories)
            widest = std::max(widest, draw.width(label));
        // Worked: a widest label of 40 and a slot of 25 give ceil(44 / 25) = 2, so every second
        // label prints.
        const size_t every = std::max<size_t>(1, size_t(std::ceil((widest + 4) / slot)));
        const double labelY = plot.bottom() + 3;
        for (size_t c = 0; c < n; c += every)
            draw.text(QRectF(plot.left() + slot * double(c) + slot / 2 - (widest + 4) / 2, labelY,
                             widest + 4, lh),
                      data.categories[qsizetype(c)], Qt::AlignHCenter | Qt::AlignVCenter);
        // A group's label prints under its first category when the group is wide enough for
        // it (a lone month of the year before the range's first January is not); the line
        // between groups prints always.
        const qsizetype groups = std::min(qsizetype(n), data.categoryGroups.size());
        // Each pass covers one run of equal consecutive group names, from c up to end.
        for (qsizetype c = 0; c < groups;) {
            qsizetype end = c + 1;
            while (end < groups && data.categoryGroups[end] == data.categoryGroups[c])
                ++end;
            const QString &group = data.categoryGroups[c];
            const double gx = plot.left() + slot * double(c);
            const double w = draw.width(group) + 4;
            // The last run always gets its label, moved left if needed so that it ends inside the
            // plot.
            if (slot * double(end - c) >= w || end == groups)
                draw.text(QRectF(std::min(gx, plot.right() - w), labelY + lh, w, lh), group,
                          Qt::AlignLeft | Qt::AlignVCenter);
            // The separator reaches down through both label lines.
            if (c > 0)
                draw.line({gx, plot.bottom()}, {gx, plot.bottom() + 2 * lh}, kGrid, 0.4);
            c = end;
        }
    }

    // The axes over everything.
    draw.line(plot.bottomLeft(), plot.topLeft(), Qt::black, kAxisWidth);
    draw.line(plot.bottomLeft(), plot.bottomRight(), Qt::black, kAxisWidth);
    // The right axis appears only with a line and its scale.
    if (data.line)
        draw.line(plot.bottomRight(), plot.topRight(), Qt::black, kAxisWidth);
}
