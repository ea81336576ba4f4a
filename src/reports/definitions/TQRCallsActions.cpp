/*
 * Lays out calls with their actions, grouped by organisation and, within an organisation, by call.
 * The outer group breaks on OrganizationName, starts a page per organisation and counts into
 * OrgCalls. The inner group breaks on CallID and prints the call's columns once, followed by a
 * child band of action captions; each detail row is one action. The protected constructor takes
 * the query text, title and range line, which lets TQRCallByID reuse the whole layout.
 */
#include "TQRCallsActions.h"

#include "ColumnBlock.h"
#include "ReportDesign.h"

namespace {

const QString kOrgGroup = QStringLiteral("OrgGroup");
const QString kCallGroup = QStringLiteral("CallGroup");
constexpr double kLine = ReportDesign::kLineHeight;

// Every column the bands below bind by name must appear in this select list. Actions are
// left-joined, so a call without actions still yields one row, with null action columns.
const char *const kDesignSql = R"(SELECT tblAction.ActionID,
tblAction.ActionRef,
tblCall.CallRef,
tblOrganization_1.OrganizationName AS ActionOrgName,
[tblPerson_2].[FirstName] + ' ' + [tblPerson_2].[LastName] AS ActionOwner,
tblValuesList_4.Description AS ActionStatus,
tblAction.InputDate AS ActionInputDate,
tblAction.ResolvedDate AS ActionResolvedDate,
tblAction.DueDate AS ActionDueDate,
tblAction.Notes AS ActionNotes,
tblCall.CallID, tblCall.InputDate,
tblCall.DueDate, tblCall.ResolvedDate,
tblCall.User1, tblCall.User2,
tblCall.User3, tblCall.User4,
tblCall.User5, tblCall.Notes,
[tblPerson_1].[FirstName] + ' ' + [tblPerson_1].[LastName] AS OwnerName,
[tblPerson].[FirstName]  + ' ' +  [tblPerson].[LastName] AS ContactName,
tblOrganization.OrganizationName,
tblValuesList.Description AS Method,
tblValuesList_1.Description AS Type,
tblValuesList_2.Description AS Status,
tblValuesList_3.Description AS Resolution
FROM tblValuesList
RIGHT JOIN ((tblOrganization RIGHT JOIN tblPerson ON tblOrganization.OrgID = tblPerson.OrgID)
RIGHT JOIN ((((((tblCall LEFT JOIN tblPerson AS tblPerson_1 ON tblCall.OwnerID = tblPerson_1.PersonID)
LEFT JOIN tblValuesList AS tblValuesList_1 ON tblCall.TypeID = tblValuesList_1.ValueID)
LEFT JOIN tblValuesList AS tblValuesList_2 ON tblCall.StatusID = tblValuesList_2.ValueID)
LEFT JOIN tblValuesList AS tblValuesList_3 ON tblCall.ResolutionID = tblValuesList_3.ValueID)
LEFT JOIN tblOrganization AS tblOrganization_1 ON tblCall.OrgID = tblOrganization_1.OrgID)
LEFT JOIN ((tblAction LEFT JOIN tblPerson AS tblPerson_2 ON tblAction.OwnerID = tblPerson_2.PersonID)
LEFT JOIN tblValuesList AS tblValuesList_4 ON tblAction.StatusID = tblValuesList_4.ValueID) ON tblCall.CallID = tblAction.CallID)
ON tblPerson.PersonID = tblCall.ContactID)
ON tblValuesList.ValueID = tblCall.MethodID)";

} // namespace

QString TQRCallsActions::designSql() { return QString::fromLatin1(kDesignSql); }

// Delegates with this class's own query, title and a frame that shows the range line.
TQRCallsActions::TQRCallsActions(Engine &engine)
    : TQRCallsActions(engine, designSql(), QStringLiteral("Calls and Actions"),
                      ReportPageFrame::RangeLine::With)
{
}

TQRCallsActions::TQRCallsActions(Engine &engine, const QString &querySql, const QString &title,
                                 ReportPageFrame::RangeLine rangeLine)
    : ReportDocument(engine, querySql, true)
{
    // Each column block is built once and used both to place bands and to pick CSV export columns,
    // so the printed columns and the exported ones come from the same description.
    const ColumnBlock calls = ReportDesign::callBlock();
    const ColumnBlock actions = ReportDesign::actionBlock();
    const QFont heading = ReportDesign::headingFont();
    ReportDesign::addFrame(m_definition, title, rangeLine, &calls);

    ReportGroup &org = m_definition.addGroupOnField(kOrgGroup, QStringLiteral("OrganizationName"));
    org.setStartOnNewPage(true);
    // OrgCalls restarts after each organisation group ends, so each footer shows only that
    // organisation's figure.
    m_definition.addAggregate(ReportAggregate::count(QStringLiteral("OrgCalls")).resetAfter(kOrgGroup));
    ReportBand &orgHeader = org.header();
    orgHeader.setHeight(kLine + 6);
    orgHeader.addLabel(QStringLiteral("Organisation:"), {0, 0, 75, kLine}).setFont(heading);
    orgHeader.addField(QStringLiteral("OrganizationName"), {80, 0, 270, kLine}).setFont(heading);
    orgHeader.addLabel(QStringLiteral("Status"), {355, 0, 45, kLine}).setFont(heading);
    orgHeader.addField(QStringLiteral("Status"), {405, 0, 130, kLine}).setFont(heading);
    ReportBand &orgFooter = org.footer();
    orgFooter.setHeight(kLine + 8);
    orgFooter.addAggregate(QStringLiteral("OrgCalls"), {0, 4, 40, kLine}).setFont(heading);
    orgFooter.addLabel(QStringLiteral("Calls Listed for"), {45, 4, 95, kLine}).setFont(heading);
    orgFooter.addField(QStringLiteral("OrganizationName"), {145, 4, 390, kLine}).setFont(heading);

    // A call's columns once, then the captions of its actions.
    ReportGroup &call = m_definition.addGroupOnField(kCallGroup, QStringLiteral("CallID"));
    ReportBand &callHeader = call.header();
    callHeader.addLabel(QStringLiteral("Call"), {0, 0, 40, kLine}).setFont(heading);
    callHeader.addField(QStringLiteral("OrganizationName"), {45, 0, 490, kLine}).setFont(heading);
    // The call's values start one line plus 2 below the top, under the Call row; the header's
    // height adds the block's height and 4 more below it.
    calls.addValues(callHeader, kLine + 2);
    callHeader.setHeight(kLine + 2 + calls.height() + 4);
    // As a child of the call header, the action captions print once per call, right after its
    // columns, not once per action.
    ReportBand &actionCaptions = callHeader.addChild(actions.height() + 2);
    actions.addCaptions(actionCaptions, 0);
    call.footer().setHeight(10);   // a gap before the next call

    ReportBand &detail = m_definition.detail();
    ReportDesign::addActionWord(detail);
    actions.addValues(detail, 0);
    detail.setHeight(actions.height() + 4);
    // Ties the detail rows to the organisation footer, so a page break does not leave the last
    // actions apart from the count line.
    detail.setKeepWithFooterOf(kOrgGroup);
    // The left join gives a call without actions one row with empty action columns, which is the
    // one band such a call gets.
    m_definition.setPrintDetailWhenEmpty(true);

    ReportDesign::addTotalCalls(m_definition);
    // Export columns follow the call block first, then the action block.
    exportColumns(calls);
    exportColumns(actions);
}
