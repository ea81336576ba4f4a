#pragma once

#include <QString>

// The statements of the two find windows, built from the text the user typed. The typed text
// goes inside a quoted "LIKE '%...%'" pattern with its single quotes doubled, so it is always
// searched for as text and can never end the quoted pattern; "%" and "_" keep their pattern
// meaning. Plain functions, so that tests and benchmarks build the same statements as the
// windows.
namespace FindStatements {

// What the partial-text find window searches, chosen by the name of the caller's data source.
enum class FindMode {
    None,           // a data source the window does not know
    Organisations,  // "OrgDataSource": organisations by name
    People,         // "AllPeopleDataSource": people by first or last name
    CallNotes,      // "CallsByOrgIDDataSource": the current organisation's calls by their notes
    ActionNotes     // "ActionsByCallIDDataSource": the current call's actions by their notes
};
FindMode findModeOf(const QString &dataSourceName);
// The notes modes search the rows of the current organisation or call.
bool isNotesMode(FindMode mode);

// The typed text as it goes between "LIKE '%" and "%'": single quotes doubled.
QString likeText(const QString &typed);

// The open-only filter of the notes searches: nothing when closed rows are wanted (the browser
// is closed, or open with "Show Completed" ticked), else "AND StatusID <> " and the key of the
// "Closed" status. It follows the statement with no blank before it.
QString openOnlyFilter(bool browserOpen, bool browserShowsCompleted, int statusClosedId);

// "&Sub Select" of the partial-text find window: the typed text (an empty one lists everything
// the mode covers) and the open-only filter, which only the notes modes use.
QString subSelect(FindMode mode, const QString &typed, const QString &openOnly);
// "Show &All": everything the mode covers, closed calls and actions included.
QString showAll(FindMode mode);

// The person-or-phone find window.
// What a typed text is searched as: t is the text without "-", c is t without blanks as well;
// when c is a whole number (an optional "+" and one or more digits) it is a phone number.
struct PhoneOrName
{
    bool phone = false;
    QString t;
    QString c;
};
PhoneOrName classify(const QString &typed);

// People with an organisation whose first or last name contains the text.
QString findByName(const QString &t);
// People with an organisation whose external or mobile phone contains the text.
QString findPeopleByPhone(const QString &t);
// Organisations whose own phone contains the text.
QString findOrganisationsByPhone(const QString &t);

} // namespace FindStatements
