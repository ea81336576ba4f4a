/*
 * Holds the SQL of the organisations and people windows and the user-field caption categories, and
 * builds a named list of every statement the directory windows use. The statements use named
 * parameters, such as :OrgID and :ValueCategoryID, that the caller binds. all() pairs each
 * statement with a description and appends the find windows' statements. Those are built from the
 * FindStatements helpers using fixed example inputs.
 */
#include "DirectoryStatements.h"

#include "FindStatements.h"
#include "FormParts.h"

namespace DirectoryStatements {

QString organisations()
{
    return QStringLiteral("Select * from tblOrganization\n"
                          "Order By  OrganizationName");
}

QString peopleOfOrganisationByLastName()
{
    // Name joins the first and last names with two spaces between them; rows are still ordered by
    // LastName alone.
    return QStringLiteral("Select PersonID,  [FirstName] +'  '+ [LastName] as Name,\n"
                          "PhoneExternal , Email\n"
                          "from tblPerson\n"
                          "where OrgID = :OrgID\n"
                          "order by LastName");
}

QString people()
{
    return QStringLiteral("Select * from tblPerson\n"
                          "Order By LastName");
}

QString organisationNames()
{
    return QStringLiteral("Select OrgID, OrganizationName from tblOrganization\n"
                          "order by OrganizationName");
}

QString defaultsOfCategory()
{
    // Returns only the rows flagged as default in the category given by :ValueCategoryID; the
    // caller handles more than one or none.
    return QStringLiteral("SELECT ValueID, Description, IsDefault\n"
                          "FROM tblValuesList\n"
                          "WHERE ValueCategoryID = :ValueCategoryID\n"
                          "AND IsDefault = true");
}

// These category names are both the user-field categories the windows look up and the input to the
// caption statements below.
QString organisationUserFieldCategory() { return QStringLiteral("Organization User Fields"); }
QString personUserFieldCategory() { return QStringLiteral("Person User Fields"); }

namespace {

// The find windows' statements for a typed "boiler" (or a typed phone number), with the
// open-only filter of the "Closed" status key 7 where the browser hides completed rows.
NamedStatements findStatements()
{
    using namespace FindStatements;
    // These fixed example inputs turn each find mode into one concrete statement.
    const QString text = QStringLiteral("boiler");
    const QString phone = QStringLiteral("01632960123");
    // The second argument separates the open-only filter from the one under which completed rows
    // are shown; both use key 7.
    const QString open = openOnlyFilter(true, false, 7);
    const QString completed = openOnlyFilter(true, true, 7);
    // Each of the four find modes appears with text and without, and both open-only and
    // completed-shown where both apply.
    return {
        {QStringLiteral("find organisations by name"),
         subSelect(FindMode::Organisations, text, open)},
        {QStringLiteral("find organisations, no text"),
         subSelect(FindMode::Organisations, {}, open)},
        {QStringLiteral("find people by name"), subSelect(FindMode::People, text, open)},
        {QStringLiteral("find people, no text"), subSelect(FindMode::People, {}, open)},
        {QStringLiteral("find open calls by notes"), subSelect(FindMode::CallNotes, text, open)},
        {QStringLiteral("find calls by notes, completed shown"),
         subSelect(FindMode::CallNotes, text, completed)},
        {QStringLiteral("find open calls, no text"), subSelect(FindMode::CallNotes, {}, open)},
        {QStringLiteral("find calls, no text, completed shown"),
         subSelect(FindMode::CallNotes, {}, completed)},
        {QStringLiteral("find open actions by notes"),
         subSelect(FindMode::ActionNotes, text, open)},
        {QStringLiteral("find actions by notes, completed shown"),
         subSelect(FindMode::ActionNotes, text, completed)},
        {QStringLiteral("find open actions, no text"), subSelect(FindMode::ActionNotes, {}, open)},
        {QStringLiteral("find actions, no text, completed shown"),
         subSelect(FindMode::ActionNotes, {}, completed)},
        {QStringLiteral("show all organisations"), showAll(FindMode::Organisations)},
        {QStringLiteral("show all people"), showAll(FindMode::People)},
        {QStringLiteral("show all calls"), showAll(FindMode::CallNotes)},
        {QStringLiteral("show all actions"), showAll(FindMode::ActionNotes)},
        {QStringLiteral("find organisation by person name"), findByName(text)},
        {QStringLiteral("find organisation by person name, no text"), findByName({})},
        {QStringLiteral("find organisation by person phone"), findPeopleByPhone(phone)},
        {QStringLiteral("find organisation by its own phone"), findOrganisationsByPhone(phone)},
    };
}

} // namespace

NamedStatements all()
{
    // The windows' own statements come first in the list.
    NamedStatements out{
        {QStringLiteral("organisations being edited"), organisations()},
        {QStringLiteral("people of an organisation by last name"),
         peopleOfOrganisationByLastName()},
        {QStringLiteral("organisation user-field captions"),
         FormParts::userFieldLabelSql(organisationUserFieldCategory())},
        {QStringLiteral("people being edited"), people()},
        {QStringLiteral("organisation names for the people window"), organisationNames()},
        {QStringLiteral("person user-field captions"),
         FormParts::userFieldLabelSql(personUserFieldCategory())},
        {QStringLiteral("defaults of a category"), defaultsOfCategory()},
    };
    // The find statements follow the windows' own, in the order built above.
    return out + findStatements();
}

} // namespace DirectoryStatements
