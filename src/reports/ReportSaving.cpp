/*
 * Offers save dialogs for CSV and PDF output through the Prompter. Each dialog suggests a file
 * named after the report's title in the user's documents folder, and the caller gets whatever the
 * Prompter returns.
 */
#include "ReportSaving.h"

#include "Prompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// The report's title as a file name in the user's documents folder, offered in the dialog.
QString suggestedFile(const QString &title, const QString &suffix)
{
    QString name = title.trimmed();
    // Each run of characters that Windows file names forbid becomes one space. For example,
    // "Calls: 1/2" becomes "Calls  1 2".
    static const QRegularExpression unsafe(QStringLiteral(R"([\\/:*?"<>|]+)"));
    name.replace(unsafe, QStringLiteral(" "));
    // A blank title, even after trimming, falls back to "Report", giving Report.csv or Report.pdf.
    if (name.isEmpty())
        name = QStringLiteral("Report");
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when the platform gives no documents folder.
    if (folder.isEmpty())
        folder = QDir::homePath();
    return QDir(folder).filePath(name + u'.' + suffix);
}

QString tr(const char *text) { return QCoreApplication::translate("ReportSaving", text); }

} // namespace

namespace ReportSaving {

QString chooseCsvFile(const QString &title)
{
    return Prompter::instance().saveFileName(tr("Save as CSV"),
                                             suggestedFile(title, QStringLiteral("csv")),
                                             tr("Comma-separated Values (*.csv);;All Files (*)"),
                                             QStringLiteral("csv"));
}

QString choosePdfFile(const QString &title)
{
    return Prompter::instance().saveFileName(tr("Save as PDF"),
                                             suggestedFile(title, QStringLiteral("pdf")),
                                             tr("PDF Documents (*.pdf);;All Files (*)"),
                                             QStringLiteral("pdf"));
}

} // namespace ReportSaving
