/*
 * Builds the SQL text of both find windows as plain strings. findModeOf turns a caller's data
 * source name into a FindMode. subSelect and showAll then pick one fixed statement for each mode,
 * and subSelect adds a LIKE condition when text was typed. classify decides whether the
 * person-or-phone window searches names or phones, and the three find functions build those
 * statements. Typed text always passes through likeText before it is put between "LIKE '%" and
 * "%'".
 */
#include "FindStatements.h"

#include "SqlDialect.h"

namespace FindStatements {

namespace {

// The people of an organisation, with the name shown and the organisation's name; the search
// condition and the order follow.
const char kPeopleWithOrganisation[] =
    "Select tblPerson.PersonID, tblPerson.OrgID, tblPerson.FirstName, tblPerson.LastName, "
    "[FirstName] + ' ' + [LastName] as FullName,  OrganizationName from tblPerson INNER JOIN "
    "tblOrganization ON tblPerson.OrgID = tblOrganization.OrgID WHERE ";

// Accepts only the ASCII digits 0 to 9; QChar::isDigit would also accept the digits of other
// scripts.
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// An optional "+" and one or more decimal digits, of any length.
bool isWholeNumber(const QString &text)
{
    // Only a leading "+" is skipped. Examples: "+123" gives true; "+" and "" give false because no
    // digit follows; "12a" and "1+2" give false.
    const qsizetype start = text.startsWith(u'+') ? 1 : 0;
    if (text.size() == start)
        return false;
    for (qsizetype i = start; i < text.size(); ++i)
        if (!isDigit(text[i]))
            return false;
    return true;
}

} // namespace

FindMode findModeOf(const QString &dataSourceName)
{
    // The comparisons are exact and case-sensitive; any other name, an empty one included, gives
    // None.
    if (dataSourceName == QLatin1String("OrgDataSource"))
        return FindMode::Organisations;
    if (dataSourceName == QLatin1String("AllPeopleDataSource"))
        return FindMode::People;
    if (dataSourceName == QLatin1String("CallsByOrgIDDataSource"))
        return FindMode::CallNotes;
    if (dataSourceName == QLatin1String("ActionsByCallIDDataSource"))
        return FindMode::ActionNotes;
    return FindMode::None;
}

bool isNotesMode(FindMode mode)
{
    return mode == FindMode::CallNotes || mode == FindMode::ActionNotes;
}

QString likeText(const QString &typed) { return SqlDialect::escapeLikeText(typed); }

QString openOnlyFilter(bool browserOpen, bool browserShowsCompleted, int statusClosedId)
{
    if (!browserOpen || browserShowsCompleted)
        return {};
    // With the browser open, completed rows hidden and a closed-status key of 4, this gives "AND
    // StatusID <> 4". The notes statements append it right after ")", as in "(OrgID = :OrgID)AND
    // StatusID <> 4".
    return QStringLiteral("AND StatusID <> ") + QString::number(statusClosedId);
}

QString subSelect(FindMode mode, const QString &typed, const QString &openOnly)
{
    const QString t = likeText(typed);
    // Emptiness is judged on the raw typed text, so a single blank is not empty and searches for
    // names that contain a blank.
    const bool any = typed.isEmpty();
    switch (mode) {
    case FindMode::Organisations:
        if (any)
            return QStringLiteral("SELECT OrgID, OrganizationName from tblOrganization  "
                                  "ORDER BY OrganizationName");
        return QStringLiteral("SELECT OrgID, OrganizationName from tblOrganization  "
                              "WHERE OrganizationName LIKE '%") +
               t + QStringLiteral("%' ORDER BY OrganizationName");
    case FindMode::People:
        if (any)
            return QStringLiteral("SELECT PersonID, LastName, [FirstName] +'  '+ [LastName] as "
                                  "FullName FROM tblPerson  ORDER BY LastName");
        return QStringLiteral("SELECT PersonID, LastName, [FirstName] +'  '+ [LastName] as "
                              "FullName FROM tblPerson  WHERE LastName LIKE '%") +
               t + QStringLiteral("%' Or FirstName") + QStringLiteral(" LIKE '%") + t +
               QStringLiteral("%'") + QStringLiteral(" ORDER BY LastName");
    case FindMode::CallNotes:
        // The ":OrgID" marker here, and ":CallID" below, are left for the caller to bind. Only
        // these two notes modes append openOnly; the organisations and people modes ignore it.
        if (any)
            return QStringLiteral("SELECT CallID, Notes FROM tblCall WHERE (OrgID = :OrgID)") +
                   openOnly;
        return QStringLiteral("SELECT CallID, Notes FROM tblCall WHERE Notes LIKE '%") + t +
               QStringLiteral("%'") + QStringLiteral(" AND (OrgID = :OrgID)") + openOnly;
    case FindMode::ActionNotes:
        if (any)
            return QStringLiteral("SELECT ActionID, Notes FROM tblAction "
                                  "WHERE (CallID = :CallID)") +
                   openOnly;
        return QStringLiteral("SELECT ActionID, Notes FROM tblAction WHERE Notes LIKE '%") + t +
               QStringLiteral("%'") + QStringLiteral(" AND (CallID = :CallID)") + openOnly;
    case FindMode::None:
        break;
    }
    return {};
}

QString showAll(FindMode mode)
{
    switch (mode) {
    case FindMode::Organisations:
        return QStringLiteral("SELECT OrgID, OrganizationName from tblOrganization  "
                              "ORDER by OrganizationName");
    case FindMode::People:
        return QStringLiteral("SELECT PersonID, LastName, [FirstName] +'  '+ [LastName] as "
                              "FullName FROM tblPerson  ORDER by LastName");
    case FindMode::CallNotes:
        return QStringLiteral("SELECT CallID, Notes FROM tblCall WHERE (OrgID = :OrgID)");
    case FindMode::ActionNotes:
        return QStringLiteral("SELECT ActionID, Notes FROM tblAction WHERE (CallID = :CallID)");
    case FindMode::None:
        break;
    }
    return {};
}

PhoneOrName classify(const QString &typed)
{
    PhoneOrName out;
    out.t = typed;
    // Example: "+12 34-56" gives t "+12 3456" and c "+123456", which is a phone. "Smith-Jones"
    // gives "SmithJones" for both, which is a name. t keeps its blanks, so the finds try the text
    // with them first.
    out.t.remove(u'-');
    out.c = out.t;
    out.c.remove(u' ');
    out.phone = isWholeNumber(out.c);
    return out;
}

QString findByName(const QString &t)
{
    const QString like = likeText(t);
    // The prefix ends in "WHERE ", so the condition follows it directly. Its INNER JOIN keeps only
    // people whose OrgID matches an organisation.
    return QLatin1String(kPeopleWithOrganisation) + QStringLiteral("LastName LIKE '%") + like +
           QStringLiteral("%' Or FirstName") + QStringLiteral(" LIKE '%") + like +
           QStringLiteral("%'") + QStringLiteral(" ORDER BY tblPerson.LastName");
}

QString findPeopleByPhone(const QString &t)
{
    const QString like = likeText(t);
    return QLatin1String(kPeopleWithOrganisation) +
           QStringLiteral("tblPerson.PhoneExternal LIKE '%") + like + QStringLiteral("%' ") +
           QStringLiteral(" OR tblPerson.mobilePhone") +
           QStringLiteral(" LIKE '%") + like + QStringLiteral("%' ") +
           QStringLiteral(" ORDER BY tblPerson.LastName");
}

QString findOrganisationsByPhone(const QString &t)
{
    return QStringLiteral("Select OrgID, Phone, OrganizationName from tblOrganization "
                          "WHERE Phone LIKE '%") +
           likeText(t) + QStringLiteral("%' ") + QStringLiteral(" ORDER BY OrganizationName");
}

} // namespace FindStatements
