/*
 * Builds the "Organisations and People" window on the shared DirectoryRecordForm base. The base
 * creates the organisations dataset, its source and the user-field label query; this class adds a
 * Country lookup, a master-detail list of the current organisation's people, the address page and
 * the People page. New rows get an input date and configured defaults. After each save,
 * recordSaved re-reads the shared organisation lists while the dependent calls and actions are
 * suspended.
 */
#include "TOrgForm.h"

#include "Clock.h"
#include "ControlColors.h"
#include "DBEdit.h"
#include "DBLookupCombo.h"
#include "DBNavigator.h"
#include "DBText.h"
#include "DataSource.h"
#include "Dataset.h"
#include "DirectoryStatements.h"
#include "Field.h"
#include "FormParts.h"
#include "RunGuarded.h"
#include "TDBGridPlus.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

// The description names the window and its objects, the statement, the field shown as the name
// with its caption, the reference field, the user-field category with its label query, and the
// main window member that points to this window.
TOrgForm::TOrgForm(const DirectoryContext &ctx, QWidget *parent)
    : DirectoryRecordForm(ctx,
                          {"OrgForm", tr("Organisations and People"), tr("Orgs"),
                           DirectoryStatements::organisations(), "OrgADOQuery", "OrgDataSource",
                           QStringLiteral("OrganizationName"), tr("Name"),
                           QStringLiteral("OrgReference"),
                           DirectoryStatements::organisationUserFieldCategory(),
                           "ValuesListOrgUserADOQuery",
                           &TKELDMainMDIForm::OrgForm},
                          parent)
{
    TDataModule1 &dm = ctx.dm;
    // The base owns these objects; the named fields only give them the names the rest of the code
    // uses.
    OrgADOQuery = recordDataset();
    OrgDataSource = recordSource();
    ValuesListOrgUserADOQuery = labelQuery();
    // Choosing a country in "Country:" writes its key into CountryID.
    OrgADOQuery->addLookupField(QStringLiteral("Country"), QStringLiteral("CountryID"),
                                dm.ValuesListCountryADOQuery, QStringLiteral("ValueID"),
                                QStringLiteral("Description"), 0, true);

    const auto peopleOfOrg = FormParts::makeListQuery(
        OrgADOQuery->engine(), this, "PersonNameByOrgIDADOQuery", "PersonNameByOrgIDDataSource",
        DirectoryStatements::peopleOfOrganisationByLastName());
    PersonNameByOrgIDADOQuery = peopleOfOrg.query;
    PersonNameByOrgIDDataSource = peopleOfOrg.source;
    // The people list is re-read for each organisation row that becomes current.
    PersonNameByOrgIDADOQuery->setMasterSource(OrgDataSource);

    // ---- "Organisations"
    OrganisationsPage = new QWidget(PageControl1);
    OrganisationsPage->setObjectName(QStringLiteral("OrganisationsPage"));
    auto *fields = new QGridLayout;
    QWidget *page = OrganisationsPage;
    // Each chooser row pairs a lookup combo bound to a key field with a button that triggers the
    // named main-window action, which edits that values list.
    const auto orgType = FormParts::addValuesChooserRow(
        fields, 0, 0, page,
        FormParts::ChooserBinding{tr("OrgType:"), OrgDataSource, QStringLiteral("OrgTypeID"),
                                  dm.ValuesListOrgTypeDataSource, QStringLiteral("ValueId"),
                                  QStringLiteral("Description"), tr("OrgType values")},
        ctx.main.action(QStringLiteral("ValuesListOrganisationType")), QStringLiteral("OrgType"));
    OrgTypeDBLookupCombo = orgType.chooser;
    OrgTypeValuesButton = orgType.button;
    OrganizationNameDBEdit = addEditRow(fields, 1, 0, page, tr("Name:"),
                                        QStringLiteral("OrganizationName"),
                                        "OrganizationNameDBEdit");
    Address1DBEdit = addEditRow(fields, 2, 0, page, tr("Address 1:"), QStringLiteral("Address1"),
                                "Address1DBEdit");
    Address2DBEdit = addEditRow(fields, 3, 0, page, tr("Address 2:"), QStringLiteral("Address2"),
                                "Address2DBEdit");
    Address3DBEdit = addEditRow(fields, 4, 0, page, tr("Address 3:"), QStringLiteral("Address3"),
                                "Address3DBEdit");
    TownDBEdit = addEditRow(fields, 5, 0, page, tr("Town:"), QStringLiteral("Town"), "TownDBEdit");
    CountyDBEdit = addEditRow(fields, 6, 0, page, tr("County:"), QStringLiteral("County"),
                              "CountyDBEdit");
    PostCodeDBEdit = addEditRow(fields, 7, 0, page, tr("Post Code:"), QStringLiteral("PostCode"),
                                "PostCodeDBEdit");
    const auto country = FormParts::addValuesChooserRow(
        fields, 8, 0, page,
        FormParts::ChooserBinding{tr("Country:"), OrgDataSource, QStringLiteral("Country"),
                                  dm.ValuesListCountryDataSource, QStringLiteral("ValueID"),
                                  QStringLiteral("Description"), tr("Country values")},
        ctx.main.action(QStringLiteral("ValuesListCountry")), QStringLiteral("Country"));
    CountryDBLookupCombo = country.chooser;
    CountryValuesButton = country.button;
    PhoneDBEdit = addEditRow(fields, 9, 0, page, tr("Phone:"), QStringLiteral("Phone"),
                             "PhoneDBEdit");
    FaxDBEdit = addEditRow(fields, 10, 0, page, tr("Fax:"), QStringLiteral("Fax"), "FaxDBEdit");
    EMailDBEdit = addEditRow(fields, 11, 0, page, tr("Email:"), QStringLiteral("EMail"),
                             "EMailDBEdit");
    InputDateDBText = addInputDateRow(fields, 12, 0, page);
    fields->setColumnStretch(1, 1);
    // Row 13 lies under the last field and takes the spare height, so the fields stay packed at
    // the top.
    fields->setRowStretch(13, 1);
    auto *organisation = new QVBoxLayout(OrganisationsPage);
    organisation->addLayout(fields);
    addDetailsPage(OrganisationsPage, tr("Organisations"));

    // ---- "People": a read-only list of the organisation's people
    PeoplePage = new QWidget(PageControl1);
    PeoplePage->setObjectName(QStringLiteral("PeoplePage"));
    PeopleDBNavigator = new DBNavigator(PeoplePage);
    PeopleDBNavigator->setObjectName(QStringLiteral("PeopleDBNavigator"));
    PeopleDBNavigator->setDataSource(PersonNameByOrgIDDataSource);
    PeopleDBNavigator->setVisibleButtons(DBNavigator::kMoveButtons | DBNavigator::Refresh);
    PeopleDBNavigator->setAccessibleName(tr("People navigator"));
    auto *peopleTitle = new QLabel(tr("People"), PeoplePage);
    QFont bold = peopleTitle->font();
    bold.setBold(true);
    peopleTitle->setFont(bold);
    PeopleButton = FormParts::pushButton(PeoplePage, tr("People"), "PeopleButton", [this] {
        runGuarded([this] { PeopleButtonClick(); });
    });
    // Keeps the button from being pressed as a default button when Enter is typed on the page.
    PeopleButton->setAutoDefault(false);
    auto *peopleBar = new QHBoxLayout;
    peopleBar->addWidget(PeopleDBNavigator);
    peopleBar->addStretch(1);
    peopleBar->addWidget(peopleTitle);
    peopleBar->addSpacing(12);
    peopleBar->addWidget(PeopleButton);

    PeopleDBGridPlus = new TDBGridPlus(PeoplePage);
    PeopleDBGridPlus->setObjectName(QStringLiteral("PeopleDBGridPlus"));
    PeopleDBGridPlus->setAccessibleName(tr("People"));
    PeopleDBGridPlus->setReadOnly(true);
    PeopleDBGridPlus->setDataSource(PersonNameByOrgIDDataSource);
    PeopleDBGridPlus->setColumns({
        GridColumn{QStringLiteral("PersonID"), QString(), 0, true, {}},
        GridColumn{QStringLiteral("Name"), QString(), 200, true, {}},
        GridColumn{QStringLiteral("PhoneExternal"), tr("Phone"), 0, true, {}},
    });
    PeopleDBGridPlus->setDefaultRowHeight(17);
    // The cream background marks the people list as one that cannot be edited here.
    QPalette cream = PeopleDBGridPlus->palette();
    cream.setColor(QPalette::Base, ControlColors::kCream);
    PeopleDBGridPlus->setPalette(cream);
    auto *people = new QVBoxLayout(PeoplePage);
    people->addLayout(peopleBar);
    people->addWidget(PeopleDBGridPlus, 1);
    PageControl1->addTab(PeoplePage, tr("People"));

    // The people first, so that they follow the organisations from their first row.
    finishConstruction({PersonNameByOrgIDADOQuery, OrgADOQuery, ValuesListOrgUserADOQuery},
                       OrganizationNameDBEdit);
}

TOrgForm::~TOrgForm() = default;

QSize TOrgForm::sizeHint() const
{
    return QSize(640, 560);
}

// Each default is applied only when its constant differs from -1; otherwise the field is left as
// the new row has it.
void TOrgForm::initNewRecord(Dataset &row)
{
    row.field(QStringLiteral("InputDate")).setValue(Clock::now());
    if (m_ctx.constants.DefaultCountryID != -1)
        row.field(QStringLiteral("CountryID")).setValue(m_ctx.constants.DefaultCountryID);
    if (m_ctx.constants.DefaultOrganizationTypeID != -1)
        row.field(QStringLiteral("OrgTypeID")).setValue(m_ctx.constants.DefaultOrganizationTypeID);
}

void TOrgForm::recordSaved()
{
    // The calls browser and every organisation chooser see the change. The shared
    // organisations land on their first row, and the calls and actions that follow them are
    // not drawn row by row meanwhile; the hourglass and the displays come back however it ends.
    TDataModule1 &dm = m_ctx.dm;
    // An empty list gives only the hourglass. Both guards are released in reverse order at the end
    // of the method, also when a requery throws.
    const FormParts::BusySaving hourglass({});
    dm.AllOrgsNameADOQuery->requery();
    // The names list is re-read before the suspension starts, because the calls and actions do not
    // follow it.
    const FormParts::BusySaving suspended({dm.CallsByOrgIDADOQuery, dm.ActionsByCallIDADOQuery});
    dm.OrgADOQuery->requery();
}

void TOrgForm::PeopleButtonClick()
{
    // The person is read before the People window is opened or brought forward, so the choice is
    // fixed first. With no people list or no rows, person stays null and the window just opens.
    Dataset &people = *PersonNameByOrgIDADOQuery;
    const QVariant person = people.isActive() && !people.isEmpty()
                                ? people.field(QStringLiteral("PersonID")).value()
                                : QVariant();
    TKELDMainMDIForm &main = m_ctx.main;
    main.execute(QStringLiteral("People1"));
    // Locating needs both an open People window and the main window's locatePerson hook.
    if (!person.isNull() && main.PeopleForm && main.locatePerson)
        main.locatePerson(main.PeopleForm, person.toInt());
}

bool TOrgForm::locateOrganisation(int orgId)
{
    // An inactive dataset returns false without trying to locate.
    return OrgADOQuery->isActive() && OrgADOQuery->locate(QStringLiteral("OrgID"), orgId);
}
