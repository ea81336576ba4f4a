#pragma once

#include <QDateTime>
#include <QPageLayout>
#include <QSizeF>
#include <QString>
#include <memory>

class RenderedPage;

// What a laid-out report is printed on and named by, whatever holds its pages.
struct ReportHeading
{
    QPageLayout layout;     // the paper: its size and orientation (margins already in the pages)
    QString title;          // a PDF's title, a print job's name
    QDateTime runDateTime;  // the moment the report was produced
};

// Pages of a laid-out report by number, held in memory or in a spool on disk: what the
// preview shows, the printer prints and a PDF file is written from.
class PageSource
{
public:
    virtual ~PageSource();

    virtual int pageCount() const = 0;
    // The page by its 0-based index; it stays valid as long as the pointer is held.
    virtual std::shared_ptr<const RenderedPage> pageAt(int index) const = 0;
    virtual const ReportHeading &heading() const = 0;

    QPageLayout pageLayout() const { return heading().layout; }
    QSizeF pageSize() const;   // points, as the orientation turns it
    QString title() const { return heading().title; }
    QDateTime runDateTime() const { return heading().runDateTime; }

protected:
    PageSource() = default;
    PageSource(const PageSource &) = default;
    PageSource &operator=(const PageSource &) = default;
};

// Takes the pages of a report as they are laid out, one at a time and in order.
class PageSink
{
public:
    virtual ~PageSink();
    virtual void addPage(RenderedPage page) = 0;

protected:
    PageSink() = default;
    PageSink(const PageSink &) = default;
    PageSink &operator=(const PageSink &) = default;
};
