#pragma once

#include "FormParts.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

class DBLookupCombo;
class DBText;
class TDBDateTimePanel;
class DataSource;
class Dataset;
class QAction;
class QGridLayout;
class QLabel;
class QToolButton;
class QWidget;
class TKELDMainMDIForm;

// Pieces the call and action editors are built from, and the zooms their "..." buttons run.
namespace EditorParts {

// A chooser whose "..." button shows the chosen row in a directory window: the chooser and the
// button take the object names <name>DBLookupCombo and <name>ZoomButton ("Owner":
// OwnerDBLookupCombo, OwnerZoomButton); a click runs zoom, guarded.
FormParts::ChooserRow addZoomChooserRow(QGridLayout *grid, int row, int column, QWidget *parent,
                                        const FormParts::ChooserBinding &binding,
                                        const QString &name, std::function<void()> zoom);

// The "When Due:" row: a date and time panel over the source's DueDate that proposes now plus
// the site's due-date duration for a new record.
TDBDateTimePanel *addDueDateRow(QGridLayout *grid, int row, QWidget *parent, DataSource *source,
                                double dueDateDuration);

// A date-time with its fraction of a second dropped: input times are stamped in whole seconds.
QDateTime wholeSeconds(const QDateTime &time);

// The key held by a field of the dataset's current row; null when the dataset is closed, empty
// or has no such field.
QVariant currentKey(const Dataset &dataset, const QString &field);

// --- zooms: the directory windows shown at a person or an organisation --------------------------

// Runs "People" and, when the People window is open afterwards, moves it to the person.
void zoomToPerson(TKELDMainMDIForm &main, const QVariant &personId);

// Runs "People" and, when the People window is open afterwards, moves it to the first of the
// candidate people it finds; failing all, to the first person of the organisation; failing that,
// to the organisation, where it starts a new person.
void zoomToContact(TKELDMainMDIForm &main, const QList<QVariant> &candidates,
                   const QVariant &orgId);

// Runs "Organisations && People" and, when that window is open afterwards, moves it to the
// organisation.
void zoomToOrganisation(TKELDMainMDIForm &main, const QVariant &orgId);

} // namespace EditorParts
