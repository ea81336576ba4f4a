#pragma once

#include "RenderedReport.h"

#include <QString>

namespace ReportOutput {

// Writes the report as a PDF file, one PDF page per report page on paper of the report's size,
// its texts in the report's fonts (embedded, searchable and copyable). Raises a ReportError when
// the file cannot be written; a file that was there before is then left as it was.
void writePdf(const RenderedReport &report, const QString &fileName);

} // namespace ReportOutput
