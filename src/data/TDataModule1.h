#pragma once

#include "DataSource.h"
#include "Dataset.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <initializer_list>

class Engine;

// The datasets every window shares: the current organisation, its calls, the current call's
// actions, the lookup and chooser lists, the urgency levels, the two category tables and a
// scratch query. Moving one of them moves every window bound to it.
//
// Each dataset is named (objectName) after its member and has a companion data source that
// controls and detail datasets bind to. The module listens to the events of the calls, actions
// and urgency datasets for the rules that hold whatever window is open; windows listen to the
// same events for their own reactions (Dataset::listen(), with the window as owner).
//
// The module knows nothing of windows: what a window may want to hear of it tells by the two
// signals below.
class TDataModule1 : public QObject
{
    Q_OBJECT
public:
    explicit TDataModule1(Engine *engine, QObject *parent = nullptr);
    ~TDataModule1() override;

    // --- datasets, in the order they are created and opened -------------------------------
    Dataset *CallsByOrgIDADOQuery;
    Dataset *AllPeopleNameADOQuery;
    Dataset *OrgADOQuery;
    Dataset *ValuesListResolutionTypeADOQuery;
    Dataset *ActionsByCallIDADOQuery;
    Dataset *ValuesListStatusADOQuery;
    Dataset *OwnerADOQuery;
    Dataset *ValuesListMethodADOQuery;
    Dataset *PersonNameByOrgIDADOQuery;
    Dataset *ValuesListCountryADOQuery;
    Dataset *ValuesListOrgTypeADOQuery;     // parameter OrgTypeCategory, set once at start-up
    Dataset *ValuesListPersonTypeADOQuery;
    Dataset *AllOrgsNameADOQuery;
    Dataset *UrgencyADOTable;
    Dataset *ADOQuery1;                     // scratch: its users set the SQL and clear it again
    Dataset *ValuesListCallTypeADOQuery;
    Dataset *ValueCategoryADOTable;         // read-only
    Dataset *ValueListADOTable;             // values of ValueCategoryADOTable's current category
    Dataset *PersonNameByActionOrgIDADOQuery;

    // --- their data sources ------------------------------------------------------------------
    DataSource *CallsByOrgIDDataSource;
    DataSource *AllPeopleNameDataSource;
    DataSource *OrgDataSource;
    DataSource *ValuesListResolutionTypeDataSource;
    DataSource *ActionsByCallIDDataSource;
    DataSource *ValuesListStatusDataSource;
    DataSource *OwnerDataSource;
    DataSource *ValuesListMethodDataSource;
    DataSource *PersonNameByOrgIDDataSource;
    DataSource *ValuesListCountryDataSource;
    DataSource *ValuesListOrgTypeDataSource;
    DataSource *ValuesListPersonTypeDataSource;
    DataSource *AllOrgsNameDataSource;
    DataSource *UrgencyDataSource;
    DataSource *DataSource1;
    DataSource *ValuesListCallTypeDataSource;
    DataSource *ValueCategoryDataSource;
    DataSource *ValueListDataSource;
    DataSource *PersonNameByActionOrgIDDataSource;

    // Every dataset in creation order. Connecting opens them in this order, all but ADOQuery1,
    // ValueCategoryADOTable and ValueListADOTable.
    QList<Dataset *> datasetsInOrder() const { return m_datasets; }
    // The data source whose dataset this is; nullptr for a dataset of someone else.
    DataSource *dataSourceOf(const Dataset *dataset) const;

    // The calls follow the current organisation (parameter OrgID) only while linked; the
    // browser unlinks them while its "All Orgs" box is ticked. Takes effect at the calls'
    // next (re)query; a new call starts with the organisation's key only while linked.
    void linkCallsToOrganisations(bool linked);
    bool callsLinkedToOrganisations() const;

    // The input time stamped on the most recently prepared new call or action; a call or action
    // posted after an edit is found again by it (a new one by the key its insert was given).
    // Null until an editor sets it.
    QDateTime LastInputTime() const { return m_lastInputTime; }
    void setLastInputTime(const QDateTime &time) { m_lastInputTime = time; }

    // "whole days, hh:nn" for a threshold in days: 2.75 -> "2, 18:00".
    static QString thresholdDisplayText(double days);

signals:
    // A new call was posted, whatever ended its entry (Done, another new call, a move), and is
    // still the calls list's current row (the list is re-read right after). The call's key.
    // Listeners run their work through SlotFailure::keep(); a failure is thrown again once the
    // list was re-read.
    void newCallPosted(const QVariant &callKey);
    // A warning for the user (the undeletable urgency level): shown with an OK button.
    void warning(const QString &text);

private:
    void addDataset(Dataset *&dataset, DataSource *&source, const char *name);
    struct Lookup
    {
        const char *name;
        const char *key;
        Dataset *list;
        const char *listKey;
        const char *result;
        int size = 0;
        bool editable = false;
    };
    static void addLookups(Dataset &dataset, std::initializer_list<Lookup> lookups);
    void addCallsFields();
    void addActionsFields();
    void wireCalls();
    void wireActions();
    void wireUrgency();
    // Re-query after a post and make the posted row current: a new row by its key, an edited
    // one by LastInputTime.
    void refindPosted(Dataset &dataset, const QString &keyField, bool inserted);
    void wireRefindPosted(Dataset &dataset, const QString &keyField);

    Engine *m_engine;
    QList<Dataset *> m_datasets;
    QList<DataSource *> m_sources;
    QDateTime m_lastInputTime;
};
