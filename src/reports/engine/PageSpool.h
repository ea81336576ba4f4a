#pragma once

#include "Deflater.h"
#include "RenderedReport.h"

#include <QTemporaryFile>
#include <deque>
#include <memory>
#include <vector>

// The pages of a report kept in a temporary file as they are laid out, compressed, and read
// back by number: memory holds where each page starts and the few pages used last, whatever
// the number of pages. The file goes with the spool.
class PageSpool final : public PageSource, public PageSink
{
public:
    // Raises a ReportError when no temporary file can be made.
    explicit PageSpool(ReportHeading heading);
    ~PageSpool() override;

    // Raises a ReportError when the page cannot be written (the disk is full).
    void addPage(RenderedPage page) override;

    int pageCount() const override { return int(m_offsets.size()) - 1; }
    // Raises a ReportError when the page cannot be read back.
    std::shared_ptr<const RenderedPage> pageAt(int index) const override;
    const ReportHeading &heading() const override { return m_heading; }

    // Bytes the pages take in the file, and the file.
    qint64 bytesWritten() const { return m_offsets.back(); }
    QString fileName() const { return m_file.fileName(); }

    static constexpr size_t kCachedPages = 8;

private:
    QByteArray encode(const RenderedPage &page);
    RenderedPage decode(const QByteArray &bytes) const;
    quint16 fontIndex(const QFont &font);

    ReportHeading m_heading;
    mutable QTemporaryFile m_file;
    std::vector<qint64> m_offsets{0};   // where each page starts, and the end of the last
    std::vector<QFont> m_fonts;          // the fonts the pages use, by index
    Deflater m_deflater{1};
    mutable std::deque<std::pair<int, std::shared_ptr<const RenderedPage>>> m_cache;
};
