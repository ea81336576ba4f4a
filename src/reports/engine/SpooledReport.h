#pragma once

#include "PageSpool.h"
#include "ReportWalk.h"

#include <chrono>
#include <memory>

class Dataset;
class ReportLayout;
class ReportRenderer;

// A report laid out a little at a time into a spool on disk, for a preview: the first pages can
// be shown at once while the rest is laid out between events, any page can be shown again, and
// memory stays the same however many pages there are.
class SpooledReport final : public PageSource
{
public:
    // The renderer and the data must outlive the spooled report; nothing else may move the
    // data's cursor until the layout is complete. Raises what ReportRenderer::startLayout()
    // and PageSpool raise.
    SpooledReport(const ReportRenderer &renderer, Dataset &data);
    ~SpooledReport() override;

    // Lays out rows for about that long; true once the report is complete.
    bool layOutFor(std::chrono::milliseconds time);
    // Lays out the rest; false when the progress said stop (what was laid out stays).
    bool complete(const ReportProgress &progress);
    bool isComplete() const;
    qint64 rowsRead() const;

    int pageCount() const override { return m_spool.pageCount(); }
    // Bytes the pages laid out so far take on disk.
    qint64 spooledBytes() const { return m_spool.bytesWritten(); }
    std::shared_ptr<const RenderedPage> pageAt(int index) const override { return m_spool.pageAt(index); }
    const ReportHeading &heading() const override { return m_spool.heading(); }

private:
    PageSpool m_spool;
    std::unique_ptr<ReportLayout> m_layout;
};
