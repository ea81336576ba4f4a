/*
 * A modal report preview that either lays out a report itself from a renderer and dataset through
 * a SpooledReport, or shows a report that is already rendered; m_pages points at whichever of the
 * two supplies the pages. A spooled layout runs in slices of kLayoutSlice, driven by a
 * zero-interval timer, so pages appear while the window stays responsive. Printing and saving
 * first call completeLayout, which lays out the rest under a progress window. The zoom is either
 * fixed or fitted to width or page, and is refitted on show and resize. updateState is the one
 * place that brings labels, tooltips and actions into line with the page, the layout and the zoom.
 */
#include "ReportPreviewDialog.h"

#include "CsvExport.h"
#include "PdfExport.h"
#include "PreviewPageView.h"
#include "PreviewZoom.h"
#include "ReportError.h"
#include "ReportPrintJob.h"
#include "ReportProgressWindow.h"
#include "ReportSaving.h"
#include "RunGuarded.h"
#include "SpooledReport.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// How long laying out runs between two events: the preview stays quick to the keys.
constexpr std::chrono::milliseconds kLayoutSlice(40);

} // namespace

ReportPreviewDialog::ReportPreviewDialog(const ReportRenderer &renderer, Dataset &data, QWidget *parent)
    : ReportPreviewDialog(parent, renderer.heading().title)
{
    // The renderer is copied into the dialog; the dataset is kept only by address, so it must
    // outlive the dialog.
    m_renderer.emplace(renderer);
    m_data = &data;
    // Must come after the renderer is emplaced, because the spooler is given the dialog's own
    // copy.
    m_spooled = std::make_unique<SpooledReport>(*m_renderer, data);
    m_pages = m_spooled.get();
    // The first page before the window shows, the rest between events.
    layOutMore();
    showPage(1);
    applyZoom();
    // The timer starts only when pages remain after the first slice.
    if (!isLaidOut())
        m_layoutTimer.start();
    updateState();
}

ReportPreviewDialog::ReportPreviewDialog(const RenderedReport &report, QWidget *parent)
    : ReportPreviewDialog(parent, report.title())
{
    // No spooler exists on this path, so isLaidOut is true and no layout timer ever starts.
    m_report.emplace(report);
    m_pages = &*m_report;
    showPage(1);
    applyZoom();
}

ReportPreviewDialog::ReportPreviewDialog(QWidget *parent, const QString &title)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("ReportPreviewDialog"));
    // An empty title gives just "Preview".
    setWindowTitle(title.isEmpty() ? tr("Preview") : tr("Preview - %1").arg(title));
    setModal(true);
    // A zero interval fires each time the event loop is idle, so layout slices take turns with
    // user events.
    m_layoutTimer.setInterval(0);
    // layOutMore rethrows layout errors; runGuarded is where they end up.
    connect(&m_layoutTimer, &QTimer::timeout, this, [this] { runGuarded([this] { layOutMore(); }); });

    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setAccessibleName(tr("Preview tools"));
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);

    // showPage clamps its argument, so Prior on page 1 and Next on the last page stay where they
    // are.
    FirstPageAction = addCommand(tr("First page"), QKeySequence(Qt::Key_Home),
                                 [this] { showPage(1); });
    PriorPageAction = addCommand(tr("Prior page"), QKeySequence(Qt::Key_PageUp),
                                 [this] { showPage(m_page - 1); });
    NextPageAction = addCommand(tr("Next page"), QKeySequence(Qt::Key_PageDown),
                                [this] { showPage(m_page + 1); });
    LastPageAction = addCommand(tr("Last page"), QKeySequence(Qt::Key_End),
                                [this] { showPage(pageCount()); });
    const std::pair<QAction *, QStyle::StandardPixmap> icons[] = {
        {FirstPageAction, QStyle::SP_MediaSkipBackward},
        {PriorPageAction, QStyle::SP_MediaSeekBackward},
        {NextPageAction, QStyle::SP_MediaSeekForward},
        {LastPageAction, QStyle::SP_MediaSkipForward}};
    // The four page buttons show only their icons, while the rest of the toolbar shows text.
    for (const auto &[action, pixmap] : icons) {
        action->setIcon(style()->standardIcon(pixmap));
        if (auto *button = qobject_cast<QToolButton *>(ToolBar->widgetForAction(action)))
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    PageLabel = new QLabel(this);
    PageLabel->setObjectName(QStringLiteral("PageLabel"));
    // Wide enough for the longest expected label, so the toolbar does not shift as the numbers
    // grow.
    PageLabel->setMinimumWidth(PageLabel->fontMetrics().horizontalAdvance(tr("Page 999999 of 999999")));
    PageLabel->setAlignment(Qt::AlignCenter);
    ToolBar->addWidget(PageLabel);
    LayoutProgress = new QProgressBar(this);
    LayoutProgress->setObjectName(QStringLiteral("LayoutProgress"));
    LayoutProgress->setAccessibleName(tr("Laying out pages"));
    LayoutProgress->setRange(0, 0);   // the number of pages is not known until the end
    LayoutProgress->setMaximumWidth(90);
    LayoutProgress->setTextVisible(false);
    // Kept so that updateState can show the progress bar only while layout is running.
    m_progressAction = ToolBar->addWidget(LayoutProgress);
    StopAction = addCommand(tr("Stop"), {}, [this] { stopLayout(); });
    StopAction->setToolTip(tr("Stop laying out pages; printing and saving lay out the rest"));
    ToolBar->addSeparator();

    FitWidthAction = addCommand(tr("Fit width"), {}, [this] { setZoomMode(ZoomMode::FitWidth); });
    FitPageAction = addCommand(tr("Fit page"), {}, [this] { setZoomMode(ZoomMode::FitPage); });
    ActualSizeAction = addCommand(tr("100%"), QKeySequence(Qt::CTRL | Qt::Key_0),
                                  [this] { setZoom(1.0); });
    ActualSizeAction->setToolTip(tr("Printed size (Ctrl+0)"));
    ToolBar->widgetForAction(ActualSizeAction)->setAccessibleName(tr("Zoom to printed size"));
    // Each step starts from the current zoom, and setZoom switches the mode to fixed.
    ZoomInAction = addCommand(tr("Zoom in"), QKeySequence::ZoomIn,
                              [this] { setZoom(PreviewZoom::zoomIn(zoom())); });
    ZoomOutAction = addCommand(tr("Zoom out"), QKeySequence::ZoomOut,
                               [this] { setZoom(PreviewZoom::zoomOut(zoom())); });
    for (QAction *a : {FitWidthAction, FitPageAction})
        a->setCheckable(true);
    ZoomLabel = new QLabel(this);
    ZoomLabel->setObjectName(QStringLiteral("ZoomLabel"));
    ZoomLabel->setMinimumWidth(
        ZoomLabel->fontMetrics().horizontalAdvance(QStringLiteral(" 800% ")));
    ZoomLabel->setAlignment(Qt::AlignCenter);
    ToolBar->addWidget(ZoomLabel);
    ToolBar->addSeparator();

    // Nothing prints when completeLayout returns false.
    PrintAction = addCommand(tr("Print..."), QKeySequence(Qt::CTRL | Qt::Key_P), [this] {
        if (completeLayout())
            ReportPrintJob::printChosen(*m_pages, this);
    });
    SaveCsvAction = addCommand(tr("Save as CSV..."), {}, [this] { saveAsCsv(); });
    SavePdfAction = addCommand(tr("Save as PDF..."), {}, [this] { saveAsPdf(); });
    ToolBar->addSeparator();
    CloseAction = addCommand(tr("Close"), QKeySequence(Qt::Key_Escape), [this] { reject(); });

    // Created without a parent; setWidget below makes the scroll area its owner.
    PageView = new PreviewPageView;
    PageView->setObjectName(QStringLiteral("PageView"));
    PageView->setAccessibleName(tr("Report page"));
    ScrollArea = new QScrollArea(this);
    ScrollArea->setObjectName(QStringLiteral("ScrollArea"));
    ScrollArea->setAccessibleName(tr("Report page"));
    ScrollArea->setBackgroundRole(QPalette::Dark);
    ScrollArea->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    ScrollArea->setWidget(PageView);
    ScrollArea->setFocusPolicy(Qt::StrongFocus);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar);
    layout->addWidget(ScrollArea, 1);

    // Most of the screen, for a page to be read at a useful size.
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // Falls back to 1024 by 768 when no screen is known.
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // For example, an available area of 1920 by 1040 gives 1440 by 936; the maximum with 640 and
    // 480 keeps small screens usable.
    resize(std::max(640, available.width() * 3 / 4), std::max(480, available.height() * 9 / 10));
    setMinimumSize(480, 360);
    ScrollArea->setFocus();
}

ReportPreviewDialog::~ReportPreviewDialog()
{
    // Stopped first so that no layout slice runs while the dialog is being destroyed.
    m_layoutTimer.stop();
    m_shown.reset();
    // The view is given no page, since the page it pointed to was just released.
    PageView->setPage(nullptr);
}

// A rendered report spools nothing and reports 0.
qint64 ReportPreviewDialog::spooledBytes() const { return m_spooled ? m_spooled->spooledBytes() : 0; }

// Without a spooler the report counts as fully laid out.
bool ReportPreviewDialog::isLaidOut() const { return !m_spooled || m_spooled->isComplete(); }

void ReportPreviewDialog::layOutMore()
{
    // After a failure no further slices run, although the pages already made can still be read.
    if (isLaidOut() || m_layoutFailed)
        return;
    // The count before the slice lets the state refresh only when pages arrived or layout
    // finished.
    const int before = pageCount();
    try {
        m_spooled->layOutFor(kLayoutSlice);
    } catch (...) {
        // What was laid out stays to be read; printing and saving cannot be complete.
        m_layoutFailed = true;
        m_layoutTimer.stop();
        updateState();
        // Rethrown for the caller's runGuarded to report.
        throw;
    }
    if (isLaidOut())
        m_layoutTimer.stop();
    // Shows page 1 as soon as one exists if none was shown before; showPage also updates the
    // state.
    if (m_page == 0 && pageCount() > 0)
        showPage(1);
    else if (pageCount() != before || isLaidOut())
        updateState();
}

void ReportPreviewDialog::stopLayout()
{
    // Pages already laid out stay; the Stop button then remains visible but disabled until layout
    // is complete.
    m_layoutTimer.stop();
    updateState();
}

bool ReportPreviewDialog::completeLayout()
{
    if (isLaidOut())
        return true;
    // Thrown to the runGuarded around the command, since the missing pages can no longer be made.
    if (m_layoutFailed)
        throw ReportError(tr("The report could not be laid out to its end, so it cannot be "
                             "printed or saved as PDF."));
    // Stopped so that no timer slice runs alongside the full layout.
    m_layoutTimer.stop();
    bool complete = false;
    {
        // Scoped so the progress window is gone before the final updateState.
        ReportProgressWindow progress(tr("Laying out"), this);
        try {
            complete = m_spooled->complete(progress.rows([](const ReportProgressStep &step) {
                // step.pages plus one: with 3 pages done the text reads "Laying out page 4".
                return tr("Laying out page %1").arg(step.pages + 1);
            }));
        } catch (...) {
            m_layoutFailed = true;
            updateState();
            throw;
        }
    }
    updateState();
    return complete;
}

void ReportPreviewDialog::saveAsCsv()
{
    // The rows come from the report's data, read again from its first row: not while the
    // layout still reads it.
    if (!completeLayout())
        return;
    const QString file = ReportSaving::chooseCsvFile(m_pages->title());
    if (file.isEmpty())
        return;
    // An already rendered report is written from its own content.
    if (m_report) {
        ReportOutput::writeCsv(*m_report, file);
        return;
    }
    // For a spooled report the renderer writes the CSV from the dataset, with its own progress
    // window.
    ReportProgressWindow progress(tr("Saving as CSV"), this);
    ReportOutput::writeCsv(*m_renderer, *m_data, file, progress.rows([](const ReportProgressStep &step) {
        return tr("Writing row %1").arg(step.lines + 1);
    }));
}

void ReportPreviewDialog::saveAsPdf()
{
    if (!completeLayout())
        return;
    const QString file = ReportSaving::choosePdfFile(m_pages->title());
    if (file.isEmpty())
        return;
    ReportProgressWindow progress(tr("Saving as PDF"), this);
    ReportOutput::writePdf(*m_pages, file, 0, 0, progress.pages(tr("Writing page %1 of %2")));
}

QAction *ReportPreviewDialog::addCommand(const QString &text, const QKeySequence &key,
                                         const std::function<void()> &work)
{
    auto *action = new QAction(text, this);
    action->setShortcut(key);
    // "Print..." gives "Print" for the tooltip and accessible name, and with Ctrl+P the tooltip
    // reads "Print (Ctrl+P)".
    const QString name = QString(text).remove(QStringLiteral("..."));
    if (!key.isEmpty())
        action->setToolTip(
            QStringLiteral("%1 (%2)").arg(name, key.toString(QKeySequence::NativeText)));
    // The work is copied into the slot and run under runGuarded, so a failing command reports its
    // error instead of escaping the event loop.
    connect(action, &QAction::triggered, this, [work] { runGuarded(work); });
    ToolBar->addAction(action);
    if (QWidget *button = ToolBar->widgetForAction(action))
        button->setAccessibleName(name);
    return action;
}

void ReportPreviewDialog::showPage(int page)
{
    // Example: with 5 pages, 7 becomes 5 and 0 becomes 1; with no pages the current page is 0.
    m_page = pageCount() == 0 ? 0 : std::clamp(page, 1, pageCount());
    // Holding the page in m_shown keeps it alive for as long as the view shows it.
    m_shown = m_page > 0 ? m_pages->pageAt(m_page - 1) : nullptr;
    PageView->setPage(m_shown.get());
    // A newly shown page always starts at its top.
    ScrollArea->verticalScrollBar()->setValue(0);
    updateState();
}

double ReportPreviewDialog::zoom() const { return PageView->zoom(); }

void ReportPreviewDialog::setZoomMode(ZoomMode mode)
{
    // Switching to fixed keeps the zoom currently shown.
    if (mode == ZoomMode::Fixed)
        m_fixedZoom = zoom();
    m_zoomMode = mode;
    applyZoom();
}

void ReportPreviewDialog::setZoom(double zoom)
{
    // Clamped into PreviewZoom's range before being stored.
    m_fixedZoom = PreviewZoom::clamp(zoom);
    m_zoomMode = ZoomMode::Fixed;
    applyZoom();
}

void ReportPreviewDialog::applyZoom()
{
    double z = m_fixedZoom;
    // With no pages there is nothing to fit, so the fixed zoom applies.
    if (m_zoomMode != ZoomMode::Fixed && pageCount() > 0) {
        // The viewport less a vertical scroll bar, so that fitting the width never needs a
        // horizontal one.
        QSize viewport = ScrollArea->viewport()->size();
        if (m_zoomMode == ZoomMode::FitWidth)
            viewport.rwidth() -= ScrollArea->verticalScrollBar()->sizeHint().width();
        const QSizeF pagePoints = m_pages->pageSize();
        z = m_zoomMode == ZoomMode::FitWidth
                ? PreviewZoom::fitWidth(pagePoints, viewport, PageView->logicalDpiX(),
                                        PreviewPageView::kMargin)
                : PreviewZoom::fitPage(pagePoints, viewport, PageView->logicalDpiX(),
                                       PreviewPageView::kMargin);
    }
    PageView->setZoom(z);
    updateState();
}

void ReportPreviewDialog::updateState()
{
    const int count = pageCount();
    const bool laidOut = isLaidOut();
    const bool layingOut = m_layoutTimer.isActive();
    // While pages are still coming, the count so far is marked as such.
    PageLabel->setText(laidOut ? tr("Page %1 of %2").arg(m_page).arg(count)
                               : tr("Page %1 of %2+").arg(m_page).arg(count));
    PageLabel->setAccessibleName(PageLabel->text());
    if (m_layoutFailed)
        PageLabel->setToolTip(tr("The report could not be laid out to its end."));
    else if (!laidOut && !layingOut)
        PageLabel->setToolTip(tr("Stopped: the pages after these are not laid out yet."));
    else
        PageLabel->setToolTip(QString());
    m_progressAction->setVisible(layingOut);
    // Stop stays visible until layout completes but can be pressed only while the timer runs.
    StopAction->setVisible(!laidOut);
    StopAction->setEnabled(layingOut);
    FirstPageAction->setEnabled(m_page > 1);
    PriorPageAction->setEnabled(m_page > 1);
    NextPageAction->setEnabled(m_page < count);
    LastPageAction->setEnabled(m_page < count);
    // Enabled before any page exists if layout is still unfinished; a fully laid out report with
    // no pages disables it.
    PrintAction->setEnabled((count > 0 || !laidOut) && !m_layoutFailed);
    SavePdfAction->setEnabled((count > 0 || !laidOut) && !m_layoutFailed);
    // CSV reads the data and not the pages, so it stays available even when there are no pages.
    SaveCsvAction->setEnabled(!m_layoutFailed);
    FitWidthAction->setChecked(m_zoomMode == ZoomMode::FitWidth);
    FitPageAction->setChecked(m_zoomMode == ZoomMode::FitPage);
    ZoomLabel->setText(QStringLiteral("%1%").arg(qRound(zoom() * 100)));
    ZoomLabel->setAccessibleName(tr("Zoom %1").arg(ZoomLabel->text()));
    ZoomInAction->setEnabled(zoom() < PreviewZoom::kMaximum);
    ZoomOutAction->setEnabled(zoom() > PreviewZoom::kMinimum);
}

void ReportPreviewDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // A fixed zoom is left alone when the window is resized.
    if (m_zoomMode != ZoomMode::Fixed)
        applyZoom();
}

void ReportPreviewDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Refitted here because the viewport's real size is known only once the dialog shows.
    applyZoom();
}

void ReportPreviewDialog::preview(const ReportRenderer &renderer, Dataset &data, QWidget *parent)
{
    // exec blocks until the dialog closes, so the dataset only has to stay valid for the duration
    // of this call.
    ReportPreviewDialog dialog(renderer, data, parent);
    dialog.exec();
}

void ReportPreviewDialog::preview(const RenderedReport &report, QWidget *parent)
{
    ReportPreviewDialog dialog(report, parent);
    dialog.exec();
}
