/*
 * Gives every control its visibility test, with the condition checked only when visible, and a
 * default layOutInto that appends layOut's one primitive.
 */
#include "ReportControl.h"

ReportControl::~ReportControl() = default;

bool ReportControl::isShown(const ReportContext &context) const
{
    return m_visible && (!m_shownIf || m_shownIf(context));
}

void ReportControl::layOutInto(const ReportContext &context, TextMeasurer &measurer,
                               std::vector<PagePrimitive> &out) const
{
    out.push_back(layOut(context, measurer));
}
