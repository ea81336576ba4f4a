#pragma once

#include "ReportWalk.h"

#include <QElapsedTimer>
#include <QProgressDialog>
#include <functional>

// The window over a long report run (laying out, printing, saving) that shows how far it has
// come and has a Cancel button: the run asks it between pages or rows whether to go on.
class ReportProgressWindow
{
public:
    ReportProgressWindow(const QString &title, QWidget *parent);

    // For a run of unknown size: the label says what the step shows, the bar only moves.
    ReportProgress rows(std::function<QString(const ReportProgressStep &)> label);
    // For a run of known size, as ReportOutput::print() and writePdf() call it: "%1" in the
    // label is the page being done, "%2" the pages in all.
    std::function<bool(int done, int total)> pages(const QString &label);

    bool wasCancelled() const { return m_dialog.wasCanceled(); }
    QProgressDialog &dialog() { return m_dialog; }

private:
    // Lets the window paint and the Cancel button be pressed, a few times a second.
    bool keepGoing();

    QProgressDialog m_dialog;
    QElapsedTimer m_sinceEvents;
};
