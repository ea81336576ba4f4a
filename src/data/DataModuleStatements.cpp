/*
 * Returns the fixed SQL text of the datasets shared by every window, written in a dialect with
 * bracketed names, + to join text and double-quoted strings. Parameters such as :OrgID, :CallID
 * and :OrgTypeCategory are bound by whoever runs the text. The value lists all come from
 * valueList, which puts one category name into one query, and all() pairs each statement with a
 * description for listing them.
 */
#include "DataModuleStatements.h"

namespace DataModuleStatements {

QString callsOfOrganisation()
{
    // Every column of the organisation's calls, soonest due first.
    return QStringLiteral("Select * from tblCall\n"
                          "Where (OrgID = :OrgID)\n"
                          "Order by DueDate");
}

QString allPeopleNames()
{
    // Names are first name, two spaces, last name, for example "Ann  Lee"; no order is set.
    return QStringLiteral("Select PersonID,[FirstName] +'  '+ [LastName] as Name,\n"
                          "PhoneExternal , Email\n"
                          "from tblPerson");
}

QString organisationsWithPhone()
{
    return QStringLiteral("Select OrgId, Phone, OrganizationName from tblOrganization\n"
                          "ORDER BY OrganizationName");
}

QString actionsOfCall()
{
    // Only the columns of tblAction, oldest action first.
    return QStringLiteral("SELECT tblAction.*\n"
                          "FROM tblAction \n"
                          "WHERE (CallID = :CallID)\n"
                          "Order by InputDate");
}

QString owners()
{
    // Staff are the people whose type is described "User", whatever that value's category.
    return QStringLiteral(
        "SELECT tblPerson.PersonID, tblPerson.[FirstName] +'  '+ tblPerson.[LastName]\n"
        "as Name, tblValuesList.Description\n"
        "FROM tblValuesList\n"
        "INNER JOIN tblPerson ON tblValuesList.ValueID = tblPerson.PersonTypeID\n"
        "WHERE (((tblValuesList.Description)=\"User\"));");
}

QString peopleOfOrganisation()
{
    // People lists name a person by first name, two spaces, last name.
    return QStringLiteral("Select PersonID,  [FirstName] +'  '+ [LastName] as Name,\n"
                          "PhoneExternal , Email\n"
                          "from tblPerson\n"
                          "where OrgID = :OrgID");
}

QString organisationTypes()
{
    // The parameter is a category number, not a name as in valueList.
    return QStringLiteral("SELECT Description, ValueID\n"
                          "FROM tblValuesList\n"
                          "WHERE ValueCategoryID = :OrgTypeCategory");
}

QString allOrganisationNames()
{
    return QStringLiteral("Select OrgId, OrganizationName, Phone from tblOrganization\n"
                          "ORDER BY OrganizationName");
}

// The category goes into the text as it is, between double quotes, so statuses() gives
// ...ValueCategory)="Status". Rows come as Description, ValueCategory, ValueID, in no set order.
QString valueList(const QString &category)
{
    return QStringLiteral("SELECT tblValuesList.Description, tblValueCategory.ValueCategory, "
                          "tblValuesList.ValueID\n"
                          "FROM tblValueCategory INNER JOIN tblValuesList ON "
                          "tblValueCategory.ValueCategoryID = tblValuesList.ValueCategoryID\n"
                          "WHERE (((tblValueCategory.ValueCategory)=\"%1\"));")
        .arg(category);
}

QString resolutionTypes() { return valueList(QStringLiteral("Resolution Type")); }
QString statuses() { return valueList(QStringLiteral("Status")); }
QString callMethods() { return valueList(QStringLiteral("Call Method")); }
QString countries() { return valueList(QStringLiteral("Country")); }
QString personTypes() { return valueList(QStringLiteral("Person Type")); }
QString callTypes() { return valueList(QStringLiteral("Call Type")); }

// Fourteen entries: each shared dataset once, the six value lists through their wrappers and
// owners last; valueList itself is not listed.
NamedStatements all()
{
    return {
        {QStringLiteral("calls of an organisation, as designed"), callsOfOrganisation()},
        {QStringLiteral("names of all people"), allPeopleNames()},
        {QStringLiteral("organisations with phone"), organisationsWithPhone()},
        {QStringLiteral("actions of a call, as designed"), actionsOfCall()},
        {QStringLiteral("people of an organisation for the contact choosers"),
         peopleOfOrganisation()},
        {QStringLiteral("organisation types"), organisationTypes()},
        {QStringLiteral("names of all organisations"), allOrganisationNames()},
        {QStringLiteral("value list of resolution types"), resolutionTypes()},
        {QStringLiteral("value list of statuses"), statuses()},
        {QStringLiteral("value list of call methods"), callMethods()},
        {QStringLiteral("value list of countries"), countries()},
        {QStringLiteral("value list of person types"), personTypes()},
        {QStringLiteral("value list of call types"), callTypes()},
        {QStringLiteral("owners"), owners()},
    };
}

} // namespace DataModuleStatements
