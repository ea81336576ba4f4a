/*
 * Lists the open calls on the shared call list layout, then adds an owner group that breaks on
 * OwnerName. Each owner starts on a new page, and the group ends with a footer giving the owner's
 * count of live calls and the time of the run.
 */
#include "TQRLiveCallsByOwner.h"

#include "CallListQuery.h"
#include "ColumnBlock.h"
#include "ReportDesign.h"

namespace {

const QString kOwnerGroup = QStringLiteral("OwnerQRGroup");
constexpr double kLine = ReportDesign::kLineHeight;

} // namespace

// Passes a single quote to liveCallsText, where the by-date report passes no argument.
QString TQRLiveCallsByOwner::designSql() { return CallListQuery::liveCallsText(u'\''); }

TQRLiveCallsByOwner::TQRLiveCallsByOwner(Engine &engine)
    : ReportDocument(engine, designSql(), true)
{
    designCallList(QStringLiteral("Live Calls By Owner Due Date Order"), ReportPageFrame::RangeLine::Without,
                   ReportDesign::callBlock());
    const QFont heading = ReportDesign::headingFont();

    // The rows come by last name and due date, the groups break on the whole name.
    ReportGroup &owner = m_definition.addGroupOnField(kOwnerGroup, QStringLiteral("OwnerName"));
    owner.setStartOnNewPage(true);
    // OwnerCalls restarts after each owner, so each footer gives only that owner's figure.
    m_definition.addAggregate(ReportAggregate::count(QStringLiteral("OwnerCalls")).resetAfter(kOwnerGroup));
    owner.header().setHeight(kLine + 6);
    owner.header().addField(QStringLiteral("OwnerName"), {0, 0, 300, kLine}).setFont(heading);
    ReportBand &footer = owner.footer();
    footer.setHeight(kLine + 8);
    footer.addField(QStringLiteral("OwnerName"), {0, 4, 160, kLine}).setFont(heading);
    footer.addLabel(QStringLiteral("Has"), {165, 4, 25, kLine}).setFont(heading);
    footer.addAggregate(QStringLiteral("OwnerCalls"), {195, 4, 40, kLine}).setFont(heading);
    footer.addLabel(QStringLiteral("Live Calls at"), {240, 4, 80, kLine}).setFont(heading);
    // Prints the time of the run, not a field of the rows, in the date format ReportDesign shares.
    footer.addRunDateTime({325, 4, 150, kLine}, QString::fromLatin1(ReportDesign::kDateFormat))
        .setFont(heading);
}
