/*
 * Holds helpers the call and action editors share. They read the key on a dataset's current row,
 * trim times to whole seconds, and build chooser rows with a zoom button and the due-date row. The
 * zooms run a main-window command by name and then use the main window's optional locate
 * functions, each checked before use. A window that did not open or a function that is not set
 * ends the zoom quietly.
 */
#include "EditorParts.h"

#include "Clock.h"
#include "DBLookupCombo.h"
#include "Dataset.h"
#include "Field.h"
#include "RunGuarded.h"
#include "TDBDateTimePanel.h"
#include "TKELDMainMDIForm.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

namespace EditorParts {
namespace {

bool hasKey(const QVariant &key)
{
    // A key counts only when the variant holds a value and that value is not null.
    return !key.isNull() && key.isValid();
}

} // namespace

QDateTime wholeSeconds(const QDateTime &time)
{
    // Example: 14:03:27.845 becomes 14:03:27.000. The date and the time zone are kept.
    return time.addMSecs(-time.time().msec());
}

QVariant currentKey(const Dataset &dataset, const QString &field)
{
    // A dataset that is empty but being edited still has a current row, the one being added, so
    // its fields are read.
    if (!dataset.isActive() || (dataset.isEmpty() && !dataset.isEditing()))
        return {};
    const Field *f = dataset.findField(field);
    return f ? f->value() : QVariant();
}

// ------------------------------------------------------------------------------------ zooms

void zoomToPerson(TKELDMainMDIForm &main, const QVariant &personId)
{
    main.execute(QStringLiteral("People1"));
    if (main.PeopleForm && main.locatePerson && hasKey(personId))
        main.locatePerson(main.PeopleForm, personId.toInt());
}

void zoomToContact(TKELDMainMDIForm &main, const QList<QVariant> &candidates,
                   const QVariant &orgId)
{
    main.execute(QStringLiteral("People1"));
    if (!main.PeopleForm)
        return;
    // Candidates are tried in order. A null candidate, or one the People window cannot locate, is
    // skipped.
    for (const QVariant &person : candidates)
        if (hasKey(person) && main.locatePerson && main.locatePerson(main.PeopleForm, person.toInt()))
            return;
    if (!hasKey(orgId))
        return;
    // This runs only when no candidate was found and an organisation is known: first its first
    // person is tried, and failing that a new person is started in it.
    if (main.locateFirstPersonOfOrganisation &&
        main.locateFirstPersonOfOrganisation(main.PeopleForm, orgId.toInt()))
        return;
    if (main.startPersonInOrganisation)
        main.startPersonInOrganisation(main.PeopleForm, orgId.toInt());
}

void zoomToOrganisation(TKELDMainMDIForm &main, const QVariant &orgId)
{
    main.execute(QStringLiteral("OrgsPeople1"));
    if (main.OrgForm && main.locateOrganisation && hasKey(orgId))
        main.locateOrganisation(main.OrgForm, orgId.toInt());
}

FormParts::ChooserRow addZoomChooserRow(QGridLayout *grid, int row, int column, QWidget *parent,
                                        const FormParts::ChooserBinding &binding,
                                        const QString &name, std::function<void()> zoom)
{
    const FormParts::ChooserRow r = FormParts::addChooserRow(grid, row, column, parent, binding);
    r.chooser->setObjectName(name + QLatin1String("DBLookupCombo"));
    r.button->setObjectName(name + QLatin1String("ZoomButton"));
    // The lambda owns zoom and runs it through runGuarded on each click. The connection lasts as
    // long as the button.
    QObject::connect(r.button, &QToolButton::clicked, r.button,
                     [zoom = std::move(zoom)] { runGuarded(zoom); });
    return r;
}

TDBDateTimePanel *addDueDateRow(QGridLayout *grid, int row, QWidget *parent, DataSource *source,
                                double dueDateDuration)
{
    auto *panel = new TDBDateTimePanel(parent);
    panel->setObjectName(QStringLiteral("DueDateDBDateTimePanel"));
    // The panel takes "now" from Clock, the same source stampInputTime uses.
    panel->now = [] { return Clock::now(); };
    panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    panel->SetDefaultOffset(dueDateDuration);
    panel->setDataSource(source);
    panel->setDataField(QStringLiteral("DueDate"));
    grid->addWidget(FormParts::captionFor(panel, QObject::tr("When Due:"), parent), row, 0);
    grid->addWidget(panel, row, 1, 1, 2);
    return panel;
}

} // namespace EditorParts
