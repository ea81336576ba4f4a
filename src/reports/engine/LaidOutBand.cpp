/*
 * Lays out one band's controls and cuts laid-out bands for page breaks. layOut() collects each
 * shown control's primitives, records what each text control printed, and pushes later controls
 * down by how much earlier ones grew. heightOf() skips the layout when no shown control can grow.
 * splitAt() moves the cut up onto line boundaries, then divides the items between a head and a
 * tail.
 */
#include "LaidOutBand.h"

#include "ReportBand.h"
#include "ReportText.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kEpsilon = 1e-6;

// Lines of a text whose whole height lies above the cut.
int linesAbove(const TextItem &text, double cut)
{
    if (text.lineHeight <= 0)
        return int(text.lines.size());
    // For example, top 100, line height 12 and cut 136 give 3 lines; kEpsilon makes a quotient of
    // 2.9999999 count as 3.
    const int n = int(std::floor((cut - text.box.top()) / text.lineHeight + kEpsilon));
    return std::clamp(n, 0, int(text.lines.size()));
}

} // namespace

LaidOutBand LaidOutBand::layOut(const ReportBand &band, const ReportContext &context,
                                TextMeasurer &measurer, double left)
{
    // A control's primitives are items [first, end) of `items`.
    struct Placed
    {
        size_t first;
        size_t end;
        double top;
        double bottom;
        double growth;
        double shift = 0;
    };
    LaidOutBand out;
    std::vector<Placed> placed;
    placed.reserve(band.controls().size());
    std::vector<PagePrimitive> several;
    out.m_items.reserve(band.controls().size());
    for (const auto &control : band.controls()) {
        const auto *text = dynamic_cast<const ReportText *>(control.get());
        // A hidden text still gets an entry, with an empty string, so printedTexts has one entry
        // per text control.
        if (!control->isShown(context)) {
            if (text)
                out.m_texts.emplace_back(control.get(), QString());
            continue;
        }
        const QRectF design = control->rect();
        const size_t first = out.m_items.size();
        double height = 0;
        if (text) {
            PagePrimitive primitive = control->layOut(context, measurer);
            out.m_texts.emplace_back(control.get(), std::get<TextItem>(primitive).text);
            height = boundsOf(primitive).height();
            out.m_items.push_back(Item{std::move(primitive), text->isPageNumber() ? text : nullptr});
        } else {
            several.clear();
            control->layOutInto(context, measurer, several);
            // Starting at the design top means a control with no primitives adds no height and no
            // growth.
            double bottom = design.top();
            for (PagePrimitive &primitive : several) {
                bottom = std::max(bottom, boundsOf(primitive).bottom());
                out.m_items.push_back(Item{std::move(primitive), nullptr});
            }
            // A single primitive is measured by its own height; several are measured from the
            // design top down to their lowest bottom.
            height = several.size() == 1 ? boundsOf(out.m_items.back().primitive).height()
                                         : bottom - design.top();
        }
        placed.push_back({first, out.m_items.size(), design.top(), design.bottom(),
                          std::max(0.0, height - design.height())});
    }

    // Controls below a grown one move down by its growth (and by whatever moved it).
    double extra = 0;
    if (std::any_of(placed.begin(), placed.end(), [](const Placed &p) { return p.growth > 0; })) {
        std::vector<Placed *> byTop;
        for (Placed &p : placed)
            byTop.push_back(&p);
        std::stable_sort(byTop.begin(), byTop.end(), [](auto *a, auto *b) { return a->top < b->top; });
        for (size_t i = 0; i < byTop.size(); ++i) {
            // A control moves down by the largest push of any grown control whose design bottom is
            // at or above its top. For example, a control at 50 below one that ends at 40, grew 10
            // and was itself pushed 5 moves 15.
            for (size_t j = 0; j < i; ++j)
                if (byTop[j]->growth > 0 && byTop[j]->bottom <= byTop[i]->top + kEpsilon)
                    byTop[i]->shift = std::max(byTop[i]->shift, byTop[j]->shift + byTop[j]->growth);
            // extra is the farthest any control's bottom ended up below its design position.
            extra = std::max(extra, byTop[i]->shift + byTop[i]->growth);
        }
    }

    out.m_height = band.height() + extra;
    for (const Placed &p : placed)
        for (size_t i = p.first; i < p.end; ++i)
            translate(out.m_items[i].primitive, QPointF(left, p.shift));
    return out;
}

double LaidOutBand::heightOf(const ReportBand &band, const ReportContext &context, TextMeasurer &measurer)
{
    for (const auto &control : band.controls()) {
        const auto *text = dynamic_cast<const ReportText *>(control.get());
        if (((text && text->grows()) || control->growsWithContent()) && control->isShown(context))
            return layOut(band, context, measurer, 0).height();
    }
    return band.height();
}

std::optional<std::pair<LaidOutBand, LaidOutBand>> LaidOutBand::splitAt(double cut) const
{
    // Move the cut up to the top of the first line that does not fit, for every text it crosses.
    for (bool moved = true; moved;) {
        moved = false;
        for (const Item &item : m_items) {
            const auto *text = std::get_if<TextItem>(&item.primitive);
            if (!text || text->box.top() >= cut - kEpsilon || text->box.bottom() <= cut + kEpsilon)
                continue;
            const int k = linesAbove(*text, cut);
            if (k >= int(text->lines.size()))
                continue;
            const double boundary = text->box.top() + k * text->lineHeight;
            // A lower cut can land inside another text at a new place, so the loop repeats until
            // no text moves it.
            if (boundary < cut - kEpsilon) {
                cut = boundary;
                moved = true;
            }
        }
    }
    if (cut <= kEpsilon)
        return std::nullopt;

    LaidOutBand head;
    LaidOutBand tail;
    head.m_height = cut;
    // Printed texts go with the head only, and the tail has none, so each text is listed once.
    head.m_texts = m_texts;
    // The tail starts as the rest of the band's height and grows when moved items reach lower.
    double tailHeight = m_height - cut;
    auto addToTail = [&](Item item, double top) {
        const QRectF bounds = boundsOf(item.primitive);
        translate(item.primitive, QPointF(0, top - bounds.top()));
        tailHeight = std::max(tailHeight, top + bounds.height());
        tail.m_items.push_back(std::move(item));
    };
    for (const Item &item : m_items) {
        const QRectF bounds = boundsOf(item.primitive);
        if (bounds.bottom() <= cut + kEpsilon) {
            head.m_items.push_back(item);
        } else if (bounds.top() >= cut - kEpsilon) {
            addToTail(item, bounds.top() - cut);
        } else if (const auto *text = std::get_if<TextItem>(&item.primitive)) {
            const int k = linesAbove(*text, cut);
            // All lines fit above the cut and only the box's spare bottom crosses it, so the text
            // stays in the head with its box cut.
            if (k >= int(text->lines.size())) {
                Item upper = item;
                std::get<TextItem>(upper.primitive).box.setBottom(cut);
                head.m_items.push_back(std::move(upper));
                continue;
            }
            if (k > 0) {
                Item upper = item;
                auto &t = std::get<TextItem>(upper.primitive);
                t.lines = text->lines.mid(0, k);
                t.box.setHeight(k * text->lineHeight);
                head.m_items.push_back(std::move(upper));
            }
            Item lower = item;
            auto &t = std::get<TextItem>(lower.primitive);
            t.lines = text->lines.mid(k);
            // The lower part keeps at least the box's height below the cut. For example, a box
            // reaching 30 past the cut with one 12-point line left stays 30 high.
            t.box.setHeight(std::max(double(t.lines.size()) * text->lineHeight,
                                     bounds.bottom() - cut));
            addToTail(std::move(lower), 0);
        } else {
            addToTail(item, 0);
        }
    }
    tail.m_height = tailHeight;
    // When the tail is as tall as the band, splitting has gained nothing.
    if (tail.m_height >= m_height - kEpsilon)
        return std::nullopt;
    return std::make_pair(std::move(head), std::move(tail));
}
