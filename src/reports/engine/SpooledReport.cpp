/*
 * Drives a ReportLayout that writes pages into a PageSpool, either in time-limited slices for a
 * preview or all at once. The spool is built from the renderer's heading before the layout starts,
 * and the layout is handed that spool; the class declares m_spool before m_layout, which gives
 * this order.
 */
#include "SpooledReport.h"

#include "ReportLayout.h"
#include "ReportRenderer.h"

#include <QElapsedTimer>

namespace {

constexpr int kRowsPerSlice = 16;

} // namespace

SpooledReport::SpooledReport(const ReportRenderer &renderer, Dataset &data)
    : m_spool(renderer.heading()), m_layout(renderer.startLayout(data, m_spool))
{
}

SpooledReport::~SpooledReport() = default;

// Lays out kRowsPerSlice rows at a time and checks the clock only between slices, so a call can
// overrun the time by one slice, and a zero time still lays out one slice.
bool SpooledReport::layOutFor(std::chrono::milliseconds time)
{
    QElapsedTimer clock;
    clock.start();
    while (!m_layout->advance(kRowsPerSlice))
        if (clock.elapsed() >= time.count())
            return false;
    return true;
}

bool SpooledReport::complete(const ReportProgress &progress) { return m_layout->runToEnd(progress); }

bool SpooledReport::isComplete() const { return m_layout->isDone(); }

qint64 SpooledReport::rowsRead() const { return m_layout->rowsRead(); }
