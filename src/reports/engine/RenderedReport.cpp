/*
 * Keeps a laid-out report as one shared, never-changing Data block of heading, pages and CSV rows,
 * so copying a RenderedReport copies only the pointer.
 */
#include "RenderedReport.h"

#include "PageGeometry.h"

PageSource::~PageSource() = default;
PageSink::~PageSink() = default;

QSizeF PageSource::pageSize() const { return PageGeometry::paperSize(pageLayout()); }

RenderedPage::RenderedPage(const QSizeF &size, std::vector<PagePrimitive> items)
    : m_size(size), m_items(std::move(items))
{
}

// Even an empty report gets a Data block, so m_data is never null and pageCount() answers 0.
RenderedReport::RenderedReport() : m_data(std::make_shared<const Data>()) {}

RenderedReport::RenderedReport(const ReportHeading &heading, std::vector<RenderedPage> pages,
                               CsvTable csv)
    : m_data(std::make_shared<const Data>(Data{heading, std::move(pages), std::move(csv)}))
{
}

std::shared_ptr<const RenderedPage> RenderedReport::pageAt(int index) const
{
    // Shares the ownership of all the pages: the page lives as long as the pointer.
    return std::shared_ptr<const RenderedPage>(m_data, &m_data->pages.at(size_t(index)));
}
