#pragma once

#include "DirectoryRecordForm.h"

class DBLookupCombo;

// "People": maintains the people, contacts of the organisations and the staff who own calls
// and actions, one person at a time. Its frame has a fixed size. After every save it re-reads
// the shared people lists (the owners among them, so a new "User" can own calls at once) and
// the people list of an open Organisations window. The calls windows' zooms position it.
class TPeopleForm : public DirectoryRecordForm
{
    Q_OBJECT
public:
    explicit TPeopleForm(const DirectoryContext &ctx, QWidget *parent = nullptr);
    ~TPeopleForm() override;

    Dataset *AllPeopleADOQuery;             // every person by last name
    DataSource *AllPeopleDataSource;        // "AllPeopleDataSource"
    // The window's own organisations for "Organisation:", read once when the window opens.
    Dataset *AllOrgsNameADOQuery;
    DataSource *AllOrgsNameDataSource;
    Dataset *ValuesListPersonUserADOQuery;  // the captions of User1 to User5

    // "Details"
    QWidget *DetailsPage;
    DBEdit *TitleDBEdit;
    DBEdit *SalutationDBEdit;
    DBEdit *FirstNameDBEdit;
    DBEdit *MiddleNamesDBEdit;
    DBEdit *LastNameDBEdit;
    DBEdit *SuffixDBEdit;
    DBLookupCombo *OrganisationDBLookupCombo;
    DBLookupCombo *PersonTypeDBLookupCombo;
    QToolButton *PersonTypeValuesButton;
    DBEdit *PhoneExternalDBEdit;
    DBEdit *PhoneInternalDBEdit;
    DBEdit *MobilePhoneDBEdit;
    DBEdit *FaxDBEdit;
    DBEdit *EMailDBEdit;
    DBText *InputDateDBText;

    // Moves to the person with this key; false, without moving, when there is none.
    bool locatePerson(int personId);
    // Moves to the first person, in last-name order, of the organisation; false when it has none.
    bool locateFirstPersonOfOrganisation(int orgId);
    // When the organisation is in the window's list, starts a new person of it and returns true;
    // otherwise nothing starts.
    bool startPersonInOrganisation(int orgId);

protected:
    void initNewRecord(Dataset &row) override;
    void recordSaved() override;
    bool event(QEvent *event) override;

private:
    void fixFrame();
};
