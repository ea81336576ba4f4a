#pragma once

#include "NamedStatement.h"

#include <QString>

// The statements of the directory windows: organisations, people, values list and the two find
// windows (their statements are built by FindStatements).
namespace DirectoryStatements {

QString organisations();                   // the Organisations and People window's records
QString peopleOfOrganisationByLastName();  // its list of the organisation's people
QString people();                          // the People window's records
QString organisationNames();               // its organisation chooser
QString defaultsOfCategory();              // the Values List window's default check

// The categories whose values caption the five user fields of the two record windows.
QString organisationUserFieldCategory();
QString personUserFieldCategory();

NamedStatements all();

} // namespace DirectoryStatements
