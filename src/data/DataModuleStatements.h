#pragma once

#include "NamedStatement.h"

#include <QString>

// The statements of the datasets every window shares (TDataModule1), one function a dataset.
namespace DataModuleStatements {

QString callsOfOrganisation();      // CallsByOrgIDADOQuery, until the browser rebuilds it
QString allPeopleNames();           // AllPeopleNameADOQuery
QString organisationsWithPhone();   // OrgADOQuery
QString actionsOfCall();            // ActionsByCallIDADOQuery, until the browser rebuilds it
QString owners();                   // OwnerADOQuery: the people whose type is "User"
// PersonNameByOrgIDADOQuery and PersonNameByActionOrgIDADOQuery: the contact choosers.
QString peopleOfOrganisation();
QString organisationTypes();        // ValuesListOrgTypeADOQuery, parameter OrgTypeCategory
QString allOrganisationNames();     // AllOrgsNameADOQuery

// The values of one category (Description, ValueCategory, ValueID).
QString valueList(const QString &category);
QString resolutionTypes();
QString statuses();
QString callMethods();
QString countries();
QString personTypes();
QString callTypes();

NamedStatements all();

} // namespace DataModuleStatements
