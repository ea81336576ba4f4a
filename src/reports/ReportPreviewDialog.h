#pragma once

#include "RenderedReport.h"
#include "ReportRenderer.h"

#include <QDialog>
#include <QTimer>
#include <optional>

class Dataset;
class PreviewPageView;
class QAction;
class QLabel;
class QProgressBar;
class QScrollArea;
class QToolBar;
class SpooledReport;

// The modal preview of a report: one page at a time, page by page (PgUp, PgDn, Home, End),
// zoomed to the width, to the whole page, to the printed size or in steps; printing through
// the print dialog (Ctrl+P), saving as CSV or PDF. Esc closes it.
//
// A report of any size opens at once: its first page shows as soon as it is laid out, the rest
// is laid out between events into a spool on disk (the count of pages grows, Stop ends it), and
// every page can be shown again. Printing and saving as PDF lay out what is left first, with a
// window that can cancel it; closing the preview gives its memory and spool back.
class ReportPreviewDialog : public QDialog
{
    Q_OBJECT
public:
    enum class ZoomMode { FitWidth, FitPage, Fixed };

    // Lays the report out over the data as it shows it; the renderer and the data outlive the
    // dialog, and nothing else moves the data's cursor meanwhile.
    ReportPreviewDialog(const ReportRenderer &renderer, Dataset &data, QWidget *parent = nullptr);
    // A report already laid out in memory.
    explicit ReportPreviewDialog(const RenderedReport &report, QWidget *parent = nullptr);
    ~ReportPreviewDialog() override;

    QToolBar *ToolBar;
    QAction *FirstPageAction;
    QAction *PriorPageAction;
    QAction *NextPageAction;
    QAction *LastPageAction;
    QLabel *PageLabel;          // "Page 2 of 5"
    QProgressBar *LayoutProgress;   // moves while pages are being laid out
    QAction *StopAction;            // stops laying out more pages
    QAction *FitWidthAction;
    QAction *FitPageAction;
    QAction *ActualSizeAction;
    QAction *ZoomInAction;
    QAction *ZoomOutAction;
    QLabel *ZoomLabel;          // "75%"
    QAction *PrintAction;
    QAction *SaveCsvAction;
    QAction *SavePdfAction;
    QAction *CloseAction;
    QScrollArea *ScrollArea;
    PreviewPageView *PageView;

    const PageSource &pages() const { return *m_pages; }
    int pageCount() const { return m_pages->pageCount(); }
    // Whether every page is laid out (a report already laid out always is).
    bool isLaidOut() const;
    // Bytes the pages take in the spool on disk; 0 for a report laid out in memory.
    qint64 spooledBytes() const;
    // Lays out the pages still to come, with a window that shows how far it has come; false
    // when it was cancelled there or the layout failed before.
    bool completeLayout();
    int currentPage() const { return m_page; }   // 1-based; 0 when the report has no pages
    void showPage(int page);                     // kept within the pages

    ZoomMode zoomMode() const { return m_zoomMode; }
    double zoom() const;
    void setZoomMode(ZoomMode mode);            // FitWidth or FitPage follow the window's size
    void setZoom(double zoom);                  // a fixed zoom

    // Shows the preview of the report over the parent until it is closed.
    static void preview(const ReportRenderer &renderer, Dataset &data, QWidget *parent);
    static void preview(const RenderedReport &report, QWidget *parent);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    ReportPreviewDialog(QWidget *parent, const QString &title);
    QAction *addCommand(const QString &text, const QKeySequence &key,
                        const std::function<void()> &work);
    void layOutMore();
    void stopLayout();
    void applyZoom();
    void updateState();
    void saveAsCsv();
    void saveAsPdf();

    std::optional<RenderedReport> m_report;     // laid out in memory
    std::optional<ReportRenderer> m_renderer;   // or laid out here, into m_spooled
    Dataset *m_data = nullptr;
    std::unique_ptr<SpooledReport> m_spooled;
    const PageSource *m_pages = nullptr;
    std::shared_ptr<const RenderedPage> m_shown;
    QTimer m_layoutTimer;
    QAction *m_progressAction = nullptr;   // the toolbar's place of LayoutProgress
    bool m_layoutFailed = false;
    int m_page = 0;
    ZoomMode m_zoomMode = ZoomMode::FitWidth;
    double m_fixedZoom = 1.0;
};
