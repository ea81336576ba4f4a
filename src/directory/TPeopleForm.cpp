/*
 * Builds the "People" window on the shared DirectoryRecordForm base. The base supplies the people
 * dataset, its source and the user-field label query. This class adds its own organisation-name
 * list for the Organisation chooser, a two-column Details page, and a window that keeps a fixed
 * size, including its MDI frame. Other windows call its locate and start methods to move to a
 * person or to start a person inside an organisation. After a save, recordSaved re-reads every
 * shared list of people and the people list of an open Organisations window.
 */
#include "TPeopleForm.h"

#include "Clock.h"
#include "DBEdit.h"
#include "DBLookupCombo.h"
#include "DBText.h"
#include "DataSource.h"
#include "Dataset.h"
#include "DirectoryStatements.h"
#include "Field.h"
#include "FormParts.h"
#include "TOrgForm.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

TPeopleForm::TPeopleForm(const DirectoryContext &ctx, QWidget *parent)
    : DirectoryRecordForm(ctx,
                          {"PeopleForm", tr("People"), tr("People"),
                           DirectoryStatements::people(), "AllPeopleADOQuery",
                           "AllPeopleDataSource", QStringLiteral("LastName"), tr("Last Name"),
                           QStringLiteral("PersonReference"),
                           DirectoryStatements::personUserFieldCategory(),
                           "ValuesListPersonUserADOQuery",
                           &TKELDMainMDIForm::PeopleForm},
                          parent)
{
    TDataModule1 &dm = ctx.dm;
    AllPeopleADOQuery = recordDataset();
    AllPeopleDataSource = recordSource();
    ValuesListPersonUserADOQuery = labelQuery();

    // A private list of organisation names for the Organisation chooser. It is re-read with the
    // window's other datasets, not with the shared lists.
    const auto orgs = FormParts::makeListQuery(AllPeopleADOQuery->engine(), this,
                                               "AllOrgsNameADOQuery", "AllOrgsNameDataSource",
                                               DirectoryStatements::organisationNames());
    AllOrgsNameADOQuery = orgs.query;
    AllOrgsNameDataSource = orgs.source;

    // ---- "Details": names and organisation on the left, numbers on the right
    DetailsPage = new QWidget(PageControl1);
    DetailsPage->setObjectName(QStringLiteral("DetailsPage"));
    QWidget *page = DetailsPage;
    auto *left = new QGridLayout;
    TitleDBEdit = addEditRow(left, 0, 0, page, tr("Title:"), QStringLiteral("Title"),
                             "TitleDBEdit");
    SalutationDBEdit = addEditRow(left, 1, 0, page, tr("Salutation:"), QStringLiteral("Salutation"),
                                  "SalutationDBEdit");
    FirstNameDBEdit = addEditRow(left, 2, 0, page, tr("First Name:"), QStringLiteral("FirstName"),
                                 "FirstNameDBEdit");
    MiddleNamesDBEdit = addEditRow(left, 3, 0, page, tr("Middle Names:"),
                                   QStringLiteral("MiddleNames"), "MiddleNamesDBEdit");
    LastNameDBEdit = addEditRow(left, 4, 0, page, tr("Last Name:"), QStringLiteral("LastName"),
                                "LastNameDBEdit");
    SuffixDBEdit = addEditRow(left, 5, 0, page, tr("Suffix:"), QStringLiteral("Suffix"),
                              "SuffixDBEdit");

    // The combo lists OrganizationName but writes the chosen row's OrgID into the person's OrgID.
    OrganisationDBLookupCombo = new DBLookupCombo(page);
    OrganisationDBLookupCombo->setObjectName(QStringLiteral("OrganisationDBLookupCombo"));
    OrganisationDBLookupCombo->setListSource(AllOrgsNameDataSource);
    OrganisationDBLookupCombo->setKeyField(QStringLiteral("OrgID"));
    OrganisationDBLookupCombo->setListField(QStringLiteral("OrganizationName"));
    OrganisationDBLookupCombo->setDataSource(AllPeopleDataSource);
    OrganisationDBLookupCombo->setDataField(QStringLiteral("OrgID"));
    OrganisationDBLookupCombo->setMinimumContentsLength(18);
    // Sized by that length: measuring every one of many thousand names would hold up the opening.
    OrganisationDBLookupCombo->setSizeAdjustPolicy(
        QComboBox::AdjustToMinimumContentsLengthWithIcon);
    left->addWidget(FormParts::captionFor(OrganisationDBLookupCombo, tr("Organisation:"), page),
                    6, 0);
    left->addWidget(OrganisationDBLookupCombo, 6, 1);

    // Same chooser pattern as the other forms: a lookup on PersonTypeID plus a button for the
    // Person Type values action.
    const auto personType = FormParts::addValuesChooserRow(
        left, 7, 0, page,
        FormParts::ChooserBinding{tr("Person Type:"), AllPeopleDataSource,
                                  QStringLiteral("PersonTypeID"), dm.ValuesListPersonTypeDataSource,
                                  QStringLiteral("ValueID"), QStringLiteral("Description"),
                                  tr("Person Type values")},
        ctx.main.action(QStringLiteral("ValuesListPersonType")), QStringLiteral("PersonType"));
    PersonTypeDBLookupCombo = personType.chooser;
    PersonTypeValuesButton = personType.button;
    left->setColumnStretch(1, 1);
    left->setRowStretch(8, 1);

    auto *right = new QGridLayout;
    PhoneExternalDBEdit = addEditRow(right, 0, 0, page, tr("Phone External:"),
                                     QStringLiteral("PhoneExternal"), "PhoneExternalDBEdit");
    PhoneInternalDBEdit = addEditRow(right, 1, 0, page, tr("Phone Internal:"),
                                     QStringLiteral("PhoneInternal"), "PhoneInternalDBEdit");
    MobilePhoneDBEdit = addEditRow(right, 2, 0, page, tr("Mobile Phone:"),
                                   QStringLiteral("MobilePhone"), "MobilePhoneDBEdit");
    FaxDBEdit = addEditRow(right, 3, 0, page, tr("Fax:"), QStringLiteral("Fax"), "FaxDBEdit");
    EMailDBEdit = addEditRow(right, 4, 0, page, tr("Email:"), QStringLiteral("EMail"),
                             "EMailDBEdit");
    InputDateDBText = addInputDateRow(right, 5, 0, page);
    right->setColumnStretch(1, 1);
    right->setRowStretch(6, 1);

    auto *columns = new QHBoxLayout(DetailsPage);
    // The left and right groups share extra width 3 to 2, with a fixed 12-pixel gap.
    columns->addLayout(left, 3);
    columns->addSpacing(12);
    columns->addLayout(right, 2);
    addDetailsPage(DetailsPage, tr("Details"));

    // The frame keeps the size the contents ask for: no sizing border.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    finishConstruction({AllPeopleADOQuery, AllOrgsNameADOQuery, ValuesListPersonUserADOQuery},
                       FirstNameDBEdit);
}

TPeopleForm::~TPeopleForm() = default;

bool TPeopleForm::event(QEvent *event)
{
    // Put into the main window's frame: the frame takes the fixed size too.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        fixFrame();
    // Only the frame is adjusted here; the event itself always continues to the base class.
    return DirectoryRecordForm::event(event);
}

void TPeopleForm::fixFrame()
{
    // Outside a QMdiSubWindow, for example as a top-level window, nothing changes.
    auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (!frame)
        return;
    // The title bar keeps its system menu, minimise and close buttons but has no maximise button.
    const Qt::WindowFlags fixed = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                  Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                  Qt::WindowCloseButtonHint;
    // Comparing first avoids a hide and re-show on every Show event. setWindowFlags hides a
    // widget, so a visible frame is shown again.
    if (frame->windowFlags() != fixed) {
        const bool shown = frame->isVisible();
        frame->setWindowFlags(fixed);
        if (shown)
            frame->show();
    }
    if (QLayout *frameLayout = frame->layout())
        frameLayout->setSizeConstraint(QLayout::SetFixedSize);
}

bool TPeopleForm::locatePerson(int personId)
{
    // False without trying to locate while the dataset is closed.
    return AllPeopleADOQuery->isActive() &&
           AllPeopleADOQuery->locate(QStringLiteral("PersonID"), personId);
}

bool TPeopleForm::locateFirstPersonOfOrganisation(int orgId)
{
    // Moves to the first row, in dataset order, whose OrgID matches.
    return AllPeopleADOQuery->isActive() &&
           AllPeopleADOQuery->locate(QStringLiteral("OrgID"), orgId);
}

bool TPeopleForm::startPersonInOrganisation(int orgId)
{
    // Short-circuit order matters: no new record is started for an organisation missing from the
    // names list. If startNewRecord refuses, nothing is written either.
    if (!AllOrgsNameADOQuery->isActive() ||
        !AllOrgsNameADOQuery->locate(QStringLiteral("OrgID"), orgId) || !startNewRecord())
        return false;
    // Set after the record is started, so this OrgID replaces whatever the new row had.
    AllPeopleADOQuery->field(QStringLiteral("OrgID")).setValue(orgId);
    return true;
}

void TPeopleForm::initNewRecord(Dataset &row)
{
    row.field(QStringLiteral("InputDate")).setValue(Clock::now());
    // The organisation is left for the user to choose.
    if (m_ctx.constants.DefaultPersonTypeID != -1)
        row.field(QStringLiteral("PersonTypeID")).setValue(m_ctx.constants.DefaultPersonTypeID);
}

void TPeopleForm::recordSaved()
{
    // Every list of people shows the change: the owners first (a new "User" can own calls at
    // once), then the contacts of the current organisation and of the action's organisation,
    // the names, and the people of an open Organisations window.
    TDataModule1 &dm = m_ctx.dm;
    // Only the hourglass; these lists are re-read in turn, and the cursor comes back even if one
    // throws.
    const FormParts::BusySaving hourglass({});
    for (Dataset *d : {dm.OwnerADOQuery, dm.PersonNameByOrgIDADOQuery,
                       dm.PersonNameByActionOrgIDADOQuery, dm.AllPeopleNameADOQuery})
        d->requery();
    // A null pointer or a window of another type casts to null, so with no Organisations window
    // only the shared lists are re-read.
    if (auto *orgForm = qobject_cast<TOrgForm *>(m_ctx.main.OrgForm.data()))
        orgForm->PersonNameByOrgIDADOQuery->requery();
}
