#pragma once

#include "ReportControl.h"

#include <QColor>
#include <QFont>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// What a chart shows: for each category (a month, say) a bar per bar series side by side on the
// left scale, and a line through the points of the line series on a scale of its own at the right.
struct ChartData
{
    struct Series
    {
        QString name;                               // in the legend
        std::vector<std::optional<double>> values;  // one per category; none: no bar, a gap in a line
        QColor fill = Qt::white;                    // bars only; every bar is outlined in black
    };
    QStringList categories;        // the labels under the bars, in order
    QStringList categoryGroups;    // optional second line of labels (a year), printed where it changes
    std::vector<Series> bars;
    std::optional<Series> line;
    QString barScaleTitle;         // over the left scale
    QString lineScaleTitle;        // over the right scale
    QString emptyText;             // shown in the plot when there is no category
};

// A bar chart with an optional line, drawn from lines, rectangles and texts so that it prints
// the same on every device: a legend along the top, gridlines at round values of the bars'
// scale, scale labels at both sides and the category labels underneath (thinned out when there
// are more than fit). The bars are told apart by their fill's lightness and the line by its
// square markers, so the chart reads in black and white.
class ReportChart final : public ReportControlOf<ReportChart>
{
public:
    using Source = std::function<ChartData(const ReportContext &)>;

    static std::unique_ptr<ReportChart> create(const QRectF &rect, Source source);

    ReportChart &setFont(const QFont &font);

    // Round steps for a scale from 0 to at least `maximum` in about `steps` steps (1, 2 or 5
    // times a power of ten; never below `smallest`): the step and the scale's top.
    static std::pair<double, double> niceScale(double maximum, int steps, double smallest = 1);

    // The chart's frame: its box.
    PagePrimitive layOut(const ReportContext &context, TextMeasurer &measurer) const override;
    void layOutInto(const ReportContext &context, TextMeasurer &measurer,
                    std::vector<PagePrimitive> &out) const override;

private:
    ReportChart(const QRectF &rect, Source source);

    Source m_source;
    QFont m_font;
};
