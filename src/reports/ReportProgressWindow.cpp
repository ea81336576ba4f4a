/*
 * Wraps a window-modal QProgressDialog that stays up, with no auto close or reset, until this
 * object is destroyed. It hands out callbacks bound to the dialog: each sets the label and bar,
 * then calls keepGoing, which lets Cancel be pressed. The callbacks capture this, so they must not
 * be called after the window is gone.
 */
#include "ReportProgressWindow.h"

#include <QCoreApplication>

ReportProgressWindow::ReportProgressWindow(const QString &title, QWidget *parent) : m_dialog(parent)
{
    m_dialog.setWindowTitle(title);
    m_dialog.setAccessibleName(title);
    m_dialog.setWindowModality(Qt::WindowModal);
    m_dialog.setMinimumDuration(0);
    m_dialog.setAutoClose(false);
    m_dialog.setAutoReset(false);
    m_dialog.setMinimumWidth(360);
}

bool ReportProgressWindow::keepGoing()
{
    // The timer is invalid on the first call, so events are pumped at once; after that, at most
    // every 50 ms.
    if (!m_sinceEvents.isValid() || m_sinceEvents.elapsed() >= 50) {
        QCoreApplication::processEvents();
        m_sinceEvents.restart();
    }
    return !m_dialog.wasCanceled();
}

ReportProgress ReportProgressWindow::rows(std::function<QString(const ReportProgressStep &)> label)
{
    // A range of 0 to 0 makes the bar a busy indicator with no end.
    m_dialog.setRange(0, 0);
    return [this, label = std::move(label)](const ReportProgressStep &step) {
        m_dialog.setLabelText(label(step));
        return keepGoing();
    };
}

std::function<bool(int, int)> ReportProgressWindow::pages(const QString &label)
{
    return [this, label](int done, int total) {
        m_dialog.setMaximum(total);
        m_dialog.setLabelText(label.arg(done + 1).arg(total));
        m_dialog.setValue(done);
        return keepGoing();
    };
}
