#pragma once

#include "DirectoryRecordForm.h"

class DBLookupCombo;
class TDBGridPlus;

// "Organisations and People": adds, edits and deletes organisations, with their address,
// numbers, notes and user fields, and lists the people who belong to the current one. It edits
// a dataset of its own; after every save it re-reads the shared organisation lists, so the calls
// browser (and every chooser of organisations) sees the change. The People window re-reads its
// people list after saving a person.
class TOrgForm : public DirectoryRecordForm
{
    Q_OBJECT
public:
    explicit TOrgForm(const DirectoryContext &ctx, QWidget *parent = nullptr);
    ~TOrgForm() override;

    Dataset *OrgADOQuery;                   // the organisations by name, with the lookup Country
    DataSource *OrgDataSource;              // "OrgDataSource"
    Dataset *PersonNameByOrgIDADOQuery;     // the people of the current organisation
    DataSource *PersonNameByOrgIDDataSource;
    Dataset *ValuesListOrgUserADOQuery;     // the captions of User1 to User5

    // "Organisations"
    QWidget *OrganisationsPage;
    DBLookupCombo *OrgTypeDBLookupCombo;
    QToolButton *OrgTypeValuesButton;
    DBEdit *OrganizationNameDBEdit;
    DBEdit *Address1DBEdit;
    DBEdit *Address2DBEdit;
    DBEdit *Address3DBEdit;
    DBEdit *TownDBEdit;
    DBEdit *CountyDBEdit;
    DBEdit *PostCodeDBEdit;
    DBLookupCombo *CountryDBLookupCombo;
    QToolButton *CountryValuesButton;
    DBEdit *PhoneDBEdit;
    DBEdit *FaxDBEdit;
    DBEdit *EMailDBEdit;
    DBText *InputDateDBText;
    // "People"
    QWidget *PeoplePage;
    DBNavigator *PeopleDBNavigator;
    QPushButton *PeopleButton;
    TDBGridPlus *PeopleDBGridPlus;

    // The People window, opened or brought forward, on the person of the people grid.
    void PeopleButtonClick();
    // Moves to the organisation with this key; false, without moving, when there is none.
    bool locateOrganisation(int orgId);

    QSize sizeHint() const override;

protected:
    void initNewRecord(Dataset &row) override;
    void recordSaved() override;
};
