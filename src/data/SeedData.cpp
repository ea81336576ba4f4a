/*
 * Lists the fixed categories and their values and turns them, with the urgency levels, the system
 * parameters and the reports list, into TableRows in the order they are inserted. systemValues
 * picks from the same category list the values that carry a sysId, and addCallTrendsReportSql adds
 * to an older database the report row that rows() already gives a new one.
 */
#include "SeedData.h"

namespace SeedData {
namespace {

struct Value
{
    // isDefault marks a category's default value; a nonzero sysId marks one the program itself
    // looks up.
    const char *description;
    bool isDefault = false;
    int sysId = 0;   // 0: an ordinary value
};

struct Category
{
    // Given explicitly: tblValueCategory's key is not auto-numbered, and each value row carries
    // this id as its ValueCategoryID.
    int id;
    const char *name;
    std::vector<Value> values;
};

const std::vector<Category> &categories()
{
    // Only Open (1), Closed (2) and User (3) carry a sysId.
    static const std::vector<Category> all{
        {1, "Status", {{"Open", true, 1}, {"Closed", false, 2}, {"On Hold"}}},
        {2, "Call Method", {{"Phone", true}, {"Email"}, {"Fax"}, {"Letter"}, {"Visit"}, {"Web Form"}}},
        {3, "Call Type", {{"Fault", true}, {"Enquiry"}, {"Request"}, {"Complaint"}, {"Training"}}},
        {4, "Country", {{"United Kingdom", true}, {"Ireland"}, {"France"}, {"Germany"},
                        {"Netherlands"}, {"United States"}}},
        {5, "Person Type", {{"User", false, 3}, {"Contact", true}, {"Supplier Contact"}}},
        {6, "Organization Type", {{"Customer", true}, {"Supplier"}, {"Partner"}, {"Internal"}}},
        {7, "Relationship Type", {{"Primary"}, {"Secondary"}, {"Billing"}}},
        {8, "Organization User Fields", {{"Account Manager"}, {"Contract No"}, {"Region"},
                                         {"Sector"}, {"Site Code"}}},
        {9, "Person User Fields", {{"Department"}, {"Job Title"}, {"Extension"},
                                   {"Preferred Contact"}, {"Location"}}},
        {10, "Action User Fields", {{"Time Spent"}, {"Engineer"}, {"Part No"}, {"Cost"},
                                    {"Reference"}}},
        {11, "Call User Fields", {{"Product"}, {"Version"}, {"Serial No"}, {"Asset Tag"},
                                  {"Priority"}}},
        {12, "Resolution Type", {{"Fixed"}, {"Advice Given"}, {"Workaround"}, {"No Fault Found"},
                                 {"Referred to Supplier"}, {"Duplicate"}}},
    };
    return all;
}

} // namespace

// Yields, in category order: Status/Open/1, Status/Closed/2, Person Type/User/3.
std::vector<SystemValue> systemValues()
{
    std::vector<SystemValue> out;
    for (const Category &c : categories())
        for (const Value &v : c.values)
            if (v.sysId)
                out.push_back({QString::fromUtf8(c.name), QString::fromUtf8(v.description), v.sysId});
    return out;
}

std::vector<TableRows> rows()
{
    std::vector<TableRows> out;

    TableRows cats{QStringLiteral("tblValueCategory"),
                   {QStringLiteral("ValueCategoryID"), QStringLiteral("ValueCategory")}, {}};
    // Value rows omit ValueID, which is auto-numbered.
    TableRows values{QStringLiteral("tblValuesList"),
                     {QStringLiteral("ValueCategoryID"), QStringLiteral("Description"),
                      QStringLiteral("IsDefault"), QStringLiteral("SysID"), QStringLiteral("Sequence")},
                     {}};
    for (const Category &c : categories()) {
        cats.rows.push_back({c.id, QString::fromUtf8(c.name)});
        // Sequence restarts at 1 in each category: Call Method gives Phone 1 through Web Form 6.
        int sequence = 0;
        for (const Value &v : c.values)
            values.rows.push_back({c.id, QString::fromUtf8(v.description), v.isDefault,
                                   v.sysId ? QVariant(v.sysId) : QVariant(), ++sequence});
    }
    // Categories go in before the values that refer to them.
    out.push_back(cats);
    out.push_back(values);

    // Colours are 0x00BBGGRR. Time left below a threshold takes that level's colour.
    out.push_back({QStringLiteral("tblUrgency"),
                   {QStringLiteral("Description"), QStringLiteral("Color"), QStringLiteral("IsSys"),
                    QStringLiteral("ThresholdTime")},
                   {{QStringLiteral("Critical"), 0x000000FF, true, 0.125},
                    {QStringLiteral("Urgent"), 0x000080FF, true, 1.0},
                    {QStringLiteral("Due Soon"), 0x0000FFFF, false, 3.0},
                    {QStringLiteral("This Week"), 0x0080FF80, false, 7.0},
                    {QStringLiteral("Not Urgent"), 0x00FFE0C0, true, 30.0}}});

    // A single row of parameters.
    out.push_back({QStringLiteral("tblSysParms"),
                   {QStringLiteral("DueDateDuration"), QStringLiteral("AutoGenerateAction"),
                    QStringLiteral("AllowCompleteCall")},
                   {{2.0, true, false}}});

    // Report ids follow this order from 1, so Call Trends gets 10.
    const std::pair<const char *, const char *> reports[] = {
        {"CallStat", "Calls By Status in Date Range"},
        {"OrgCallStat", "Calls By Organisation in Date Range"},
        {"Turnaround", "Turnaround of Closed Calls"},
        {"LiveCallsByDate", "Live Calls By Input Date"},
        {"LiveCallsByOwner", "Live Calls By Owner"},
        {"CallsActions", "Calls and Actions in Date Range"},
        {"OverallCallStatistics", "Overall Call Statistics"},
        {"CallStatisticsByMonth", "Monthly Call Statistics"},
        {"CallByID", "Call By ID"},
        {"CallTrends", "Call Trends"},
    };
    TableRows rep{QStringLiteral("tblReport"),
                  {QStringLiteral("ReportID"), QStringLiteral("ReportName"), QStringLiteral("ListName"),
                   QStringLiteral("TableCount")},
                  {}};
    int id = 0;
    for (const auto &[name, list] : reports)
        rep.rows.push_back({++id, QString::fromLatin1(name), QString::fromLatin1(list), 0});
    out.push_back(rep);
    return out;
}

// The new id is the largest ReportID plus 1, or 1 on an empty table through COALESCE; NOT EXISTS
// makes a second run insert nothing. With reports 1 to 9 present, Call Trends gets 10.
QString addCallTrendsReportSql()
{
    return QStringLiteral(
        "INSERT INTO tblReport (ReportID, ReportName, ListName, TableCount) "
        "SELECT t.last + 1, 'CallTrends', 'Call Trends', 0 "
        "FROM (SELECT COALESCE(MAX(ReportID), 0) AS last FROM tblReport) t "
        "WHERE NOT EXISTS (SELECT 1 FROM tblReport WHERE ReportName = 'CallTrends')");
}

} // namespace SeedData
