/*
 * Builds the help desk's shared datasets, each paired with a data source, links detail datasets to
 * their masters, adds lookup fields and reacts to dataset events. The constructor first creates
 * every dataset through addDataset, which keeps datasets and sources in two parallel lists, and
 * gives each one its statement or table. It then sets the master links, adds the fields and wires
 * the events. After a call or action is posted, refindPosted re-reads the list and moves back to
 * the row. The urgency table shows its threshold as days and hours and refuses to delete rows
 * marked as system rows.
 */
#include "TDataModule1.h"

#include "DataModuleStatements.h"
#include "Engine.h"

#include <QStringList>
#include <cmath>
#include <exception>
#include <memory>

namespace {

// Applied as the display format of the date fields below.
const char kDateTimeFormat[] = "dd/mm/yyyy hh:nn:ss";

void setDateFormats(Dataset &d)
{
    // findField gives null for a field a dataset lacks, so a dataset without, say, ResolvedDate
    // skips it.
    for (const char *name : {"InputDate", "DueDate", "ResolvedDate"})
        if (Field *f = d.findField(QString::fromLatin1(name)))
            f->setDisplayFormat(QString::fromLatin1(kDateTimeFormat));
}

} // namespace

TDataModule1::TDataModule1(Engine *engine, QObject *parent) : QObject(parent), m_engine(engine)
{
    // addDataset has to come first, since it creates the objects that the pointers then name.
    addDataset(CallsByOrgIDADOQuery, CallsByOrgIDDataSource, "CallsByOrgIDADOQuery");
    CallsByOrgIDADOQuery->setSql(DataModuleStatements::callsOfOrganisation());

    addDataset(AllPeopleNameADOQuery, AllPeopleNameDataSource, "AllPeopleNameADOQuery");
    AllPeopleNameADOQuery->setSql(DataModuleStatements::allPeopleNames());

    addDataset(OrgADOQuery, OrgDataSource, "OrgADOQuery");
    OrgADOQuery->setSql(DataModuleStatements::organisationsWithPhone());

    addDataset(ValuesListResolutionTypeADOQuery, ValuesListResolutionTypeDataSource,
               "ValuesListResolutionTypeADOQuery");
    ValuesListResolutionTypeADOQuery->setSql(DataModuleStatements::resolutionTypes());

    addDataset(ActionsByCallIDADOQuery, ActionsByCallIDDataSource, "ActionsByCallIDADOQuery");
    ActionsByCallIDADOQuery->setSql(DataModuleStatements::actionsOfCall());

    addDataset(ValuesListStatusADOQuery, ValuesListStatusDataSource, "ValuesListStatusADOQuery");
    ValuesListStatusADOQuery->setSql(DataModuleStatements::statuses());

    addDataset(OwnerADOQuery, OwnerDataSource, "OwnerADOQuery");
    OwnerADOQuery->setSql(DataModuleStatements::owners());

    addDataset(ValuesListMethodADOQuery, ValuesListMethodDataSource, "ValuesListMethodADOQuery");
    ValuesListMethodADOQuery->setSql(DataModuleStatements::callMethods());

    addDataset(PersonNameByOrgIDADOQuery, PersonNameByOrgIDDataSource, "PersonNameByOrgIDADOQuery");
    PersonNameByOrgIDADOQuery->setSql(DataModuleStatements::peopleOfOrganisation());

    addDataset(ValuesListCountryADOQuery, ValuesListCountryDataSource, "ValuesListCountryADOQuery");
    ValuesListCountryADOQuery->setSql(DataModuleStatements::countries());

    addDataset(ValuesListOrgTypeADOQuery, ValuesListOrgTypeDataSource, "ValuesListOrgTypeADOQuery");
    ValuesListOrgTypeADOQuery->setSql(DataModuleStatements::organisationTypes());
    // Declares the integer parameter OrgTypeCategory; no value is given here.
    ValuesListOrgTypeADOQuery->addParam(QStringLiteral("OrgTypeCategory"), FieldType::Integer);

    addDataset(ValuesListPersonTypeADOQuery, ValuesListPersonTypeDataSource,
               "ValuesListPersonTypeADOQuery");
    ValuesListPersonTypeADOQuery->setSql(DataModuleStatements::personTypes());

    addDataset(AllOrgsNameADOQuery, AllOrgsNameDataSource, "AllOrgsNameADOQuery");
    AllOrgsNameADOQuery->setSql(DataModuleStatements::allOrganisationNames());

    addDataset(UrgencyADOTable, UrgencyDataSource, "UrgencyADOTable");
    UrgencyADOTable->setTableName(QStringLiteral("tblUrgency"));
    UrgencyADOTable->setIndexName(QStringLiteral("ValueID"));

    addDataset(ADOQuery1, DataSource1, "ADOQuery1");

    addDataset(ValuesListCallTypeADOQuery, ValuesListCallTypeDataSource,
               "ValuesListCallTypeADOQuery");
    ValuesListCallTypeADOQuery->setSql(DataModuleStatements::callTypes());

    addDataset(ValueCategoryADOTable, ValueCategoryDataSource, "ValueCategoryADOTable");
    ValueCategoryADOTable->setTableName(QStringLiteral("tblValueCategory"));
    // Read-only. Through the master link below, ValueListADOTable shows only the rows whose
    // ValueCategoryID matches the current category.
    ValueCategoryADOTable->setReadOnly(true);

    addDataset(ValueListADOTable, ValueListDataSource, "ValueListADOTable");
    ValueListADOTable->setTableName(QStringLiteral("tblValuesList"));
    ValueListADOTable->setSortField(QStringLiteral("ValueCategoryID"));
    ValueListADOTable->setMasterFields({QStringLiteral("ValueCategoryID")});
    ValueListADOTable->setMasterSource(ValueCategoryDataSource);

    addDataset(PersonNameByActionOrgIDADOQuery, PersonNameByActionOrgIDDataSource,
               "PersonNameByActionOrgIDADOQuery");
    // Copies the statement set earlier, so this dataset and PersonNameByOrgIDADOQuery differ only
    // in their master: one follows OrgDataSource, the other AllOrgsNameDataSource.
    PersonNameByActionOrgIDADOQuery->setSql(PersonNameByOrgIDADOQuery->sql());

    // Masters: each detail takes its parameter from the master's field of the same name.
    linkCallsToOrganisations(true);
    ActionsByCallIDADOQuery->setMasterSource(CallsByOrgIDDataSource);
    PersonNameByOrgIDADOQuery->setMasterSource(OrgDataSource);
    PersonNameByActionOrgIDADOQuery->setMasterSource(AllOrgsNameDataSource);

    // The fields are added after the master links and before the events that format and refind
    // them.
    addCallsFields();
    addActionsFields();
    wireCalls();
    wireActions();
    wireUrgency();
}

TDataModule1::~TDataModule1()
{
    // Details first, so that no master's closing re-queries a detail on its way out.
    for (auto it = m_datasets.crbegin(); it != m_datasets.crend(); ++it)
        (*it)->setMasterSource(nullptr);
}

// The dataset and its source go in at the same index of m_datasets and m_sources, which
// dataSourceOf relies on. Both are parented to the module, and the name rule also turns
// UrgencyADOTable into UrgencyDataSource.
void TDataModule1::addDataset(Dataset *&dataset, DataSource *&source, const char *name)
{
    // The data source is named after its dataset: OrgADOQuery -> OrgDataSource.
    const QString datasetName = QString::fromLatin1(name);
    QString sourceName = datasetName;
    sourceName.replace(QLatin1String("ADOQuery"), QLatin1String("DataSource"))
        .replace(QLatin1String("ADOTable"), QLatin1String("DataSource"));
    dataset = new Dataset(m_engine, this);
    dataset->setObjectName(datasetName);
    source = new DataSource(dataset, this);
    source->setObjectName(sourceName);
    m_datasets << dataset;
    m_sources << source;
}

DataSource *TDataModule1::dataSourceOf(const Dataset *dataset) const
{
    // A linear search; a dataset not created by this module gives nullptr. The const_cast only
    // matches the list's element type.
    const auto i = m_datasets.indexOf(const_cast<Dataset *>(dataset));
    return i < 0 ? nullptr : m_sources[i];
}

void TDataModule1::linkCallsToOrganisations(bool linked)
{
    CallsByOrgIDADOQuery->setMasterSource(linked ? OrgDataSource : nullptr);
}

bool TDataModule1::callsLinkedToOrganisations() const
{
    // Compares pointers, so it is true only while the calls follow OrgDataSource.
    return CallsByOrgIDADOQuery->masterSource() == OrgDataSource;
}

QString TDataModule1::thresholdDisplayText(double days)
{
    // Work in whole milliseconds so that 2.75 is 18:00 and not 17:59 by a rounding error; the
    // minutes are then cut, not rounded.
    constexpr qint64 msPerDay = 24LL * 60 * 60 * 1000;
    // 2.75 days is 237,600,000 ms: 2 whole days with 64,800,000 ms left, which is 1080 minutes, so
    // "2, 18:00". The sign is written only when there is at least one whole day: -1.5 shows "-1,
    // 12:00", but -0.5 shows "0, 12:00".
    const qint64 total = std::llround(std::fabs(days) * double(msPerDay));
    const qint64 whole = total / msPerDay;
    const qint64 minutes = (total % msPerDay) / 60000;
    const QString sign = days < 0 && whole > 0 ? QStringLiteral("-") : QString();
    // The days are written unpadded; the hours and minutes are padded to two digits.
    return QStringLiteral("%1%2, %3:%4")
        .arg(sign)
        .arg(whole)
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// --------------------------------------------------------------------------------- fields

void TDataModule1::addCallsFields()
{
    Dataset *people = AllPeopleNameADOQuery;
    Dataset *methods = ValuesListMethodADOQuery;
    Dataset *statuses = ValuesListStatusADOQuery;
    Dataset *orgs = AllOrgsNameADOQuery;
    // Each entry gives the lookup's name, its key field in this dataset, the list dataset, the
    // list's key field, the field shown, and optionally a size and whether it can be edited.
    addLookups(*CallsByOrgIDADOQuery,
               {{"CallOwner", "OwnerID", people, "PersonID", "Name"},
                {"ContactName", "ContactID", people, "PersonID", "Name"},
                {"PhoneExternal", "ContactID", people, "PersonID", "PhoneExternal"},
                {"Email", "ContactID", people, "PersonID", "Email"},
                {"Method", "MethodID", methods, "ValueID", "Description", 32},
                {"Status", "StatusID", statuses, "ValueID", "Description"},
                {"OrganizationNameLookUp", "OrgID", orgs, "OrgId", "OrganizationName", 32}});
}

void TDataModule1::addActionsFields()
{
    Dataset *people = AllPeopleNameADOQuery;
    Dataset *methods = ValuesListMethodADOQuery;
    Dataset *statuses = ValuesListStatusADOQuery;
    Dataset *orgs = AllOrgsNameADOQuery;
    // Choosing a name in OrgName writes that organisation's key into OrgID.
    addLookups(*ActionsByCallIDADOQuery,
               {{"ActionOwner", "OwnerID", people, "PersonID", "Name"},
                {"ContactName", "ContactID", people, "PersonID", "Name"},
                {"PhoneExternal", "ContactID", people, "PersonID", "PhoneExternal"},
                {"Email", "ContactID", people, "PersonID", "Email"},
                {"Method", "MethodID", methods, "ValueID", "Description", 40},
                {"Status", "StatusID", statuses, "ValueID", "Description"},
                {"OrgName", "OrgID", orgs, "OrgId", "OrganizationName", 32, true},
                {"OrgPhoneLookUp", "OrgID", orgs, "OrgId", "Phone"}});
}

void TDataModule1::addLookups(Dataset &dataset, std::initializer_list<Lookup> lookups)
{
    // Each entry becomes one lookup field on the dataset, in the order given.
    for (const Lookup &l : lookups)
        dataset.addLookupField(QString::fromLatin1(l.name), QString::fromLatin1(l.key), l.list,
                               QString::fromLatin1(l.listKey), QString::fromLatin1(l.result),
                               l.size, l.editable);
}

// --------------------------------------------------------------------------------- events

void TDataModule1::refindPosted(Dataset &dataset, const QString &keyField, bool inserted)
{
    // A new row is found again by the key its own insert was given: its input time, in whole
    // seconds, is shared by every row entered in the same second, on this workstation or another.
    const QVariant key = inserted ? dataset.field(keyField).value() : QVariant();
    // A new call is told of while it is still the current row: the re-query below may leave it
    // out (a move to another organisation ended its entry). The list is re-read whatever its
    // listeners do.
    std::exception_ptr listenerFailed;
    // Only a new row in the calls dataset is announced; a new action is only found again.
    if (inserted && &dataset == CallsByOrgIDADOQuery) {
        emit newCallPosted(key);
        // Whatever a listener raised is held here and thrown only after the re-query and the
        // repositioning below.
        listenerFailed = SlotFailure::take();
    }
    dataset.requery();
    if (inserted) {
        // When the list leaves the new row out, the re-query's own position stands.
        if (!key.isNull())
            dataset.locate(keyField, key);
    } else if (m_lastInputTime.isValid()) {
        // When nothing carries that input time (or no new row was prepared yet), the re-query's
        // own position stands.
        dataset.locate(QStringLiteral("InputDate"), m_lastInputTime);
    }
    if (listenerFailed)
        std::rethrow_exception(listenerFailed);
}

void TDataModule1::wireRefindPosted(Dataset &dataset, const QString &keyField)
{
    // The shared flag carries from beforePost, where the state still shows whether the row is
    // being inserted, to afterPost, where refindPosted needs it.
    auto inserting = std::make_shared<bool>(false);
    dataset.listen(&Dataset::beforePost, this, [inserting](Dataset &d) {
        *inserting = d.state() == Dataset::State::Insert;
    });
    // keyField is captured by value, since callers pass a temporary string.
    dataset.listen(&Dataset::afterPost, this, [this, inserting, keyField](Dataset &d) {
        refindPosted(d, keyField, *inserting);
    });
}

void TDataModule1::wireCalls()
{
    Dataset &calls = *CallsByOrgIDADOQuery;
    // Data fields come with the first open and are kept by name afterwards, also when the
    // browser rebuilds the statement.
    calls.listen(&Dataset::afterOpen, this, [](Dataset &d) { setDateFormats(d); });
    // A new call is found again by its CallID.
    wireRefindPosted(calls, QStringLiteral("CallID"));
}

void TDataModule1::wireActions()
{
    Dataset &actions = *ActionsByCallIDADOQuery;
    actions.listen(&Dataset::afterOpen, this, [](Dataset &d) { setDateFormats(d); });
    // A new action is found again by its ActionID.
    wireRefindPosted(actions, QStringLiteral("ActionID"));
}

void TDataModule1::wireUrgency()
{
    Dataset &urgency = *UrgencyADOTable;
    // A text field computed for each row in calcFields below, not stored in the table.
    urgency.addCalculatedField(QStringLiteral("CalcForDisplayThresholdTime"), FieldType::Text);
    urgency.listen(&Dataset::afterOpen, this, [](Dataset &d) {
        if (Field *f = d.findField(QStringLiteral("ThresholdTime")))
            f->setDisplayLabel(QStringLiteral("Threshold Time"));
    });
    urgency.listen(&Dataset::calcFields, this, [](Dataset &d) {
        const Field &threshold = d.field(QStringLiteral("ThresholdTime"));
        // A null ThresholdTime shows as null; otherwise 1.5 shows as "1, 12:00".
        d.field(QStringLiteral("CalcForDisplayThresholdTime"))
            .setValue(threshold.isNull() ? QVariant()
                                         : QVariant(thresholdDisplayText(threshold.asFloat())));
    });
    // Each post re-reads the table from the file.
    urgency.listen(&Dataset::afterPost, this, [](Dataset &d) { d.requery(); });
    // A row whose IsSys is true is not deleted: a warning is emitted, pending edits are cancelled,
    // and proceed is set to false. Other rows go ahead.
    urgency.listen(&Dataset::beforeDelete, this, [this](Dataset &d, bool &proceed) {
        if (!d.field(QStringLiteral("IsSys")).asBoolean())
            return;
        emit warning(tr("Sorry, that record is required by the system\n"
                        "             You can't delete that"));
        d.cancel();
        proceed = false;
    });
    urgency.listen(&Dataset::afterDelete, this, [](Dataset &d) {
        // After a delete the table is re-read and the cursor is put on its first row.
        d.requery();
        d.first();
    });
}
