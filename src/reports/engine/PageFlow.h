#pragma once

#include "LaidOutBand.h"
#include "RenderedReport.h"

#include <QPageLayout>
#include <functional>
#include <vector>

// Fills pages from top to bottom with laid-out bands: the page header at the top of every page,
// the page footer at the bottom of every page, the body between them. Each page goes to the sink
// as soon as it is full; only the page being filled is held.
class PageFlow
{
public:
    // The page header or footer of a page (by its 1-based number), with its child bands; empty
    // when none prints.
    using PageBand = std::function<std::vector<LaidOutBand>(int pageNumber)>;

    // pageCount: what "of N" page numbers print (0: not known, they print nothing for it).
    PageFlow(const QPageLayout &layout, PageBand header, PageBand footer, PageSink &sink,
             int pageCount = 0);

    // The area inside the margins, in points.
    QRectF body() const { return m_body; }

    void start();                          // the first page
    void newPage();
    int pageNumber() const { return m_pageNumber; }
    // Whether anything but the page header has been placed on the current page.
    bool pageHasBody() const { return m_hasBody; }
    // Points left above the page footer.
    double remaining() const { return m_bottom - m_y; }

    // Bands that begin on the same page: on a new one unless they fit on this one together with
    // `reserve` points more (or this page holds nothing yet). A band taller than a whole page is
    // divided between pages.
    void placeUnit(std::vector<LaidOutBand> bands, double reserve = 0);

    // Ends the last page and gives it to the sink.
    void finish();

private:
    struct Page
    {
        std::vector<PagePrimitive> items;
        std::vector<std::pair<size_t, const ReportText *>> pageNumbers;
    };
    void startPage();
    void finishPage();
    void place(LaidOutBand band);
    void put(LaidOutBand band);
    double capacity() const { return m_bottom - m_bodyTop; }

    QSizeF m_paper;
    QRectF m_body;
    PageBand m_header;
    PageBand m_footer;
    PageSink &m_sink;
    int m_pageCount;
    int m_pageNumber = 0;
    Page m_page;
    size_t m_expectedItems = 0;
    std::vector<LaidOutBand> m_pageFooter;
    double m_y = 0;
    double m_bodyTop = 0;      // below the page header
    double m_bottom = 0;       // above the page footer
    bool m_hasBody = false;
};
