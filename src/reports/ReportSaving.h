#pragma once

#include <QString>

// The file a report is saved to, named by the user through the Prompter's save dialog; the
// report's title in the user's documents folder is offered. Empty when no file was chosen.
namespace ReportSaving {

QString chooseCsvFile(const QString &title);
QString choosePdfFile(const QString &title);

} // namespace ReportSaving
