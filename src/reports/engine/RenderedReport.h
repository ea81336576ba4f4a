#pragma once

#include "PageSource.h"
#include "ReportPrimitives.h"

#include <QStringList>
#include <memory>
#include <vector>

// One laid-out page: its size in points and what prints on it, in painting order.
class RenderedPage
{
public:
    RenderedPage(const QSizeF &size, std::vector<PagePrimitive> items);

    QSizeF size() const { return m_size; }
    const std::vector<PagePrimitive> &items() const { return m_items; }

private:
    QSizeF m_size;
    std::vector<PagePrimitive> m_items;
};

// The rows of the printed detail bands, as the CSV export writes them.
struct CsvTable
{
    QStringList captions;
    std::vector<QStringList> rows;
};

// A report laid out whole in memory: pages that never change once made, and the rows of its
// CSV export. For reports of a known small size and for checking the layout; a report of any
// size goes page by page to its output instead (ReportRenderer, SpooledReport). Copies share
// the pages.
class RenderedReport final : public PageSource
{
public:
    RenderedReport();   // no pages
    RenderedReport(const ReportHeading &heading, std::vector<RenderedPage> pages, CsvTable csv);

    int pageCount() const override { return int(m_data->pages.size()); }
    std::shared_ptr<const RenderedPage> pageAt(int index) const override;
    const ReportHeading &heading() const override { return m_data->heading; }

    const RenderedPage &page(int index) const { return m_data->pages.at(size_t(index)); }
    const std::vector<RenderedPage> &pages() const { return m_data->pages; }
    const CsvTable &csv() const { return m_data->csv; }

private:
    struct Data
    {
        ReportHeading heading;
        std::vector<RenderedPage> pages;
        CsvTable csv;
    };
    std::shared_ptr<const Data> m_data;
};
