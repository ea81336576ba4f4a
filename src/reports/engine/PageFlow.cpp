/*
 * Places laid-out bands onto pages in order, tracking the current y, the limit above the footer
 * and whether the body holds anything. start() opens the first page, and placeUnit() keeps a group
 * of bands together where it can. place() moves to a new page or splits bands too tall for one.
 * Closing a page puts the footer, fills in page-number texts and hands the page to the sink.
 */
#include "PageFlow.h"

#include "PageGeometry.h"
#include "ReportText.h"
#include "TextMeasurer.h"

namespace {

constexpr double kEpsilon = 1e-6;

} // namespace

PageFlow::PageFlow(const QPageLayout &layout, PageBand header, PageBand footer, PageSink &sink,
                   int pageCount)
    : m_paper(PageGeometry::paperSize(layout)),
      m_body(PageGeometry::body(layout)),
      m_header(std::move(header)),
      m_footer(std::move(footer)),
      m_sink(sink),
      m_pageCount(pageCount)
{
}

void PageFlow::start() { startPage(); }

void PageFlow::newPage()
{
    finishPage();
    startPage();
}

void PageFlow::startPage()
{
    // Pages of a report hold about as much as each other: room for as much as the last one.
    m_page = Page();
    m_page.items.reserve(m_expectedItems);
    const int number = ++m_pageNumber;
    m_y = m_body.top();
    // The footer is laid out as the page starts, so its height bounds the body before any body
    // band is placed.
    m_pageFooter = m_footer ? m_footer(number) : std::vector<LaidOutBand>();
    m_bottom = m_body.bottom();
    for (const LaidOutBand &band : m_pageFooter)
        m_bottom -= band.height();
    if (m_header)
        for (LaidOutBand &band : m_header(number))
            put(std::move(band));
    m_bodyTop = m_y;
    // put() sets m_hasBody, so it is cleared after the header to count body bands only.
    m_hasBody = false;
}

void PageFlow::finishPage()
{
    // Footer bands fill from m_bottom down to the bottom of the body area.
    m_y = m_bottom;
    for (LaidOutBand &band : m_pageFooter)
        put(std::move(band));
    m_pageFooter.clear();
    // Page numbers are set last, when the page is complete; each index points into the page's
    // items.
    for (const auto &[index, control] : m_page.pageNumbers) {
        auto &text = std::get<TextItem>(m_page.items[index]);
        text.text = control->pageText(m_pageNumber, m_pageCount);
        text.lines = TextMeasurer::paragraphs(text.text);
    }
    m_expectedItems = m_page.items.size();
    m_sink.addPage(RenderedPage(m_paper, std::move(m_page.items)));
    m_page = Page();
}

void PageFlow::put(LaidOutBand band)
{
    Page &page = m_page;
    for (LaidOutBand::Item &item : band.takeItems()) {
        translate(item.primitive, QPointF(0, m_y));
        if (item.pageNumber)
            page.pageNumbers.emplace_back(page.items.size(), item.pageNumber);
        page.items.push_back(std::move(item.primitive));
    }
    m_y += band.height();
    m_hasBody = true;
}

void PageFlow::placeUnit(std::vector<LaidOutBand> bands, double reserve)
{
    if (bands.empty())
        return;
    double total = reserve;
    for (const LaidOutBand &b : bands)
        total += b.height();
    // A page with an empty body is never left, so a unit taller than a whole page starts where it
    // is.
    if (total > remaining() + kEpsilon && m_hasBody)
        newPage();
    for (LaidOutBand &b : bands)
        place(std::move(b));
}

void PageFlow::place(LaidOutBand band)
{
    for (;;) {
        if (band.height() <= remaining() + kEpsilon) {
            put(std::move(band));
            return;
        }
        if (band.height() <= capacity() + kEpsilon) {
            newPage();   // fits on a page of its own
            continue;
        }
        // Taller than any page: what fits here, the rest on the next pages.
        if (auto parts = band.splitAt(remaining())) {
            put(std::move(parts->first));
            newPage();
            band = std::move(parts->second);
            continue;
        }
        // A band that cannot be split is tried on a fresh page before it is allowed to overrun
        // one.
        if (m_hasBody) {
            newPage();
            continue;
        }
        put(std::move(band));   // nothing smaller can be made of it: it overruns this page
        return;
    }
}

void PageFlow::finish() { finishPage(); }
