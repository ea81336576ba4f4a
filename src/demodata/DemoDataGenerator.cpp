/*
 * Fills a help-desk database with a demo history that is the same for the same seed and end date:
 * organisations, people (staff first, then contacts), calls and their actions, written in that
 * order because each stage needs the keys and facts kept from the ones before. Generator::run
 * checks the requested counts, reads the value-list keys the rows refer to, and then runs one
 * stage after another. Each stage draws from its own Rng stream of the seed, sets rows on a
 * RowWriter chosen by engine, and commits them in blocks through inBlocks. Moments stay seconds on
 * the Calendar's business clock and become text only when bound. The stages keep small fact
 * records (Org, Staff, Contact, CallFacts) that later stages index into, and a PostgreSQL target
 * gets its table statistics refreshed at the end.
 */
#include "DemoDataGenerator.h"

#include "DbError.h"
#include "Engine.h"
#include "SqlExec.h"
#include "StatementRunner.h"

#include <QSet>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

// Everything here is driven by integer arithmetic on one std::mt19937_64 per stage: the
// standard fixes that engine's output exactly, whereas the library's distributions (and any
// floating-point maths) may differ between compilers, so the same seed gives the same rows
// everywhere.
//
// Times live on a "business clock": working days (Monday to Friday, less the Christmas and New
// Year holidays) of ten hours, 08:00:00 to 17:59:59. Offsets added on that clock keep their
// order and always land in office hours, so no generated time falls into a daylight-saving gap,
// and every time is a whole second.

namespace {

// Rows per transaction: every commit rewrites the index pages the block touched, so fewer,
// larger commits are much faster. Progress is told more often than that.
constexpr qint64 kBlockRows = 200000;
// Inside a block, progress is reported each time this many rows are written: with blocks of 200000
// that is at 50000, 100000 and 150000, while the block's last row is reported only after its
// commit.
constexpr qint64 kProgressRows = 50000;
// Moments count seconds on the business clock, so moment / kDaySeconds indexes the calendar's
// working days and moment % kDaySeconds is the second since opening time.
constexpr qint64 kDaySeconds = 10 * 3600;       // one working day on the business clock
constexpr int kOpeningSecond = 8 * 3600;        // 08:00:00
constexpr qint64 kHour = 3600;
// Together these start the calendar six years before `until`: the first year holds organisation
// and person input dates, and the last five hold the calls.
constexpr int kHistoryYears = 5;                // calls cover the last five years before `until`
constexpr int kSetUpYears = 1;                  // organisations and people come in the year before

// ---------------------------------------------------------------------------------------------
// Random numbers

quint64 splitMix(quint64 x)
{
    // Scrambles x by an add, then xor-shift and multiply steps, so seeds or stream numbers that
    // differ in a single bit still give very different engine seeds.
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Draws must happen in a fixed order, so each one is a statement (or a left-to-right chain of
// calls) of its own: never two draws as operands of "+" or as arguments of one call, whose
// order of evaluation the language leaves open.
class Rng
{
public:
    // Each stage builds its engine from the user's seed and its own stream number, mixed before
    // and after the xor. Stages 1 to 6 of one seed therefore start from different states, and the
    // draws of one stage do not shift when another stage makes more or fewer draws.
    Rng(quint64 seed, quint64 stream) : m_engine(splitMix(seed ^ splitMix(stream))) {}

    // 0 <= result < n (n > 0), by multiply-shift: exact integer maths, no library distribution.
    quint64 below(quint64 n) { return quint64((unsigned __int128)m_engine() * n >> 64); }
    // below(n) takes the high 64 bits of the 128-bit product of one engine output x and n, which
    // is floor(x * n / 2^64); for n = 10 the outputs split into ten nearly equal ranges. between
    // is inclusive at both ends: between(1, 29) is 1 + below(29), so 1 to 29, and it needs hi >=
    // lo.
    qint64 between(qint64 lo, qint64 hi) { return lo + qint64(below(quint64(hi - lo + 1))); }
    // Each test uses exactly one engine output. perMille(8) is true with chance 8 in 1000, p of 0
    // is never true, and 1000 (or 100 for percent) is always true.
    bool perMille(int p) { return below(1000) < quint64(p); }
    bool percent(int p) { return below(100) < quint64(p); }

    // Both forms index the list with one draw of below(size); the vector form needs a non-empty
    // list.
    template <typename T, size_t N>
    const T &pick(const T (&list)[N]) { return list[below(N)]; }
    template <typename T>
    const T &pick(const std::vector<T> &list) { return list[below(list.size())]; }

private:
    std::mt19937_64 m_engine;
};

// ---------------------------------------------------------------------------------------------
// Word lists

const char *const kPlaces[] = {
    "Northgate", "Riverside", "Oakfield", "Ashby", "Westbrook", "Kingsmead", "Hillcrest",
    "Brookside", "Fairview", "Meadowbank", "Highfield", "Elmwood", "Stonebridge", "Millbrook",
    "Greenacre", "Redhill", "Thornbury", "Ashwood", "Beechwood", "Castlegate", "Eastfield",
    "Southgate", "Westfield", "Northfield", "Lakeside", "Parkside", "Woodlands", "Harbourside",
    "Bridgewater", "Foxley", "Hawthorn", "Larkhill", "Moorside", "Oakridge", "Pinewood",
    "Queensway", "Rosewood", "Sandford", "Tanfield", "Upton", "Whitcombe", "Yardley", "Albion",
    "Broadway", "Carlton", "Denby", "Elmfield", "Fernhill", "Glenville", "Hampton", "Ivydene",
    "Juniper", "Kestrel", "Langley", "Marlborough", "Newbury", "Orchard", "Priory", "Regent",
    "Sherwood", "Thameside", "Victoria", "Windmill", "Abbey", "Belmont", "Chiltern", "Downland",
    "Eastgate", "Heathfield", "Ridgeway", "Springfield", "Wolds", "Vale", "Crown", "Summit",
    "Pennine", "Severn", "Trent", "Mercia", "Wessex",
};

// Follows a place name or a surname in the most common organisation names, and those names then
// take one of kCompanySuffixes.
const char *const kTrades[] = {
    "Plumbing", "Electrical", "Engineering", "Joinery", "Roofing", "Logistics", "Haulage",
    "Printing", "Catering", "Cleaning Services", "Building Services", "Heating", "Glazing",
    "Motors", "Accountants", "Solicitors", "Estate Agents", "Veterinary Surgery", "Pharmacy",
    "Bakery", "Brewery", "Garden Centre", "Timber", "Steel Fabrication", "Plastics", "Packaging",
    "Textiles", "Furniture", "Kitchens", "Bathrooms", "Flooring", "Windows", "Security",
    "Fire Protection", "Scaffolding", "Surveyors", "Architects", "Recruitment",
    "Insurance Brokers", "Travel", "Computer Services", "Office Supplies", "Foods", "Dairies",
    "Farm Supplies", "Tool Hire", "Removals", "Couriers", "Signs", "Lighting", "Pumps",
    "Hydraulics", "Precision Tools", "Coatings", "Interiors", "Storage", "Components",
    "Electronics", "Laboratories", "Design",
};

// Used only by the two-surname partnership names, which may end in LLP instead of a company
// suffix.
const char *const kPartnershipTrades[] = {"Solicitors", "Accountants", "Surveyors", "Architects",
                                          "Associates", "Partners"};

const char *const kInstitutions[] = {
    "Primary School", "Academy", "Medical Centre", "Surgery", "Town Council", "Parish Council",
    "Housing Association", "Community Trust", "Leisure Centre", "Library", "Care Home",
    "College", "Sports Club", "Golf Club", "Hotel", "Dental Practice", "Nursery", "Church",
};

// Ltd appears four times among ten entries, so it is drawn 40% of the time; the empty entry adds
// no suffix at all.
const char *const kCompanySuffixes[] = {"Ltd", "Ltd", "Ltd", "Ltd", "Limited", "plc", "Group",
                                        "& Co", "UK Ltd", ""};

// Added in brackets to a few names; domainOf leaves out a word that opens with a bracket.
const char *const kBranches[] = {"North", "South", "East", "West", "Head Office", "Depot",
                                 "Branch", "Works"};

const char *const kMaleFirstNames[] = {
    "James", "John", "Robert", "Michael", "David", "William", "Richard", "Thomas", "Mark",
    "Paul", "Andrew", "Peter", "Stephen", "Christopher", "Daniel", "Matthew", "Anthony",
    "Simon", "Ian", "Gary", "Neil", "Martin", "Graham", "Kevin", "Alan", "Colin", "Stuart",
    "Philip", "Adam", "Jonathan", "Samuel", "Benjamin", "Oliver", "Harry", "George", "Jack",
    "Luke", "Ryan", "Nathan", "Liam", "Connor", "Owen", "Rhys", "Callum", "Jamie", "Lee",
    "Darren", "Wayne", "Keith", "Trevor", "Mohammed", "Arjun", "Tomasz", "Raj",
};

const char *const kFemaleFirstNames[] = {
    "Mary", "Susan", "Sarah", "Karen", "Helen", "Elizabeth", "Claire", "Emma", "Rachel",
    "Julie", "Nicola", "Joanne", "Lisa", "Michelle", "Amanda", "Louise", "Catherine",
    "Jennifer", "Rebecca", "Laura", "Hannah", "Charlotte", "Sophie", "Emily", "Jessica",
    "Lucy", "Amy", "Katie", "Victoria", "Alison", "Gillian", "Margaret", "Patricia", "Janet",
    "Linda", "Carol", "Diane", "Wendy", "Fiona", "Kirsty", "Megan", "Chloe", "Olivia",
    "Grace", "Zoe", "Natalie", "Priya", "Aisha", "Agnieszka", "Siobhan",
};

// Shared by people's surnames and by surname, partnership and "& Sons" organisation names;
// mailPart drops the apostrophe of O'Neill from mail addresses.
const char *const kLastNames[] = {
    "Smith", "Jones", "Taylor", "Brown", "Williams", "Wilson", "Johnson", "Davies", "Robinson",
    "Wright", "Thompson", "Evans", "Walker", "White", "Roberts", "Green", "Hall", "Wood",
    "Jackson", "Clarke", "Patel", "Khan", "Lewis", "James", "Phillips", "Mason", "Mitchell",
    "Rose", "Davis", "Rodriguez", "Cox", "Alexander", "Garden", "Campbell", "Johnston",
    "Moore", "Smyth", "O'Neill", "Doherty", "Stewart", "Quinn", "Murphy", "Graham", "Mclaughlin",
    "Hamilton", "Murray", "Hughes", "Robertson", "Thomson", "Scott", "Macdonald", "Reid",
    "Clark", "Ross", "Young", "Watson", "Paterson", "Morrison", "Harris", "Turner", "Hill",
    "Cooper", "Ward", "Morris", "King", "Baker", "Harrison", "Morgan", "Allen", "Parker",
    "Bennett", "Edwards", "Collins", "Bell", "Shaw", "Marshall", "Holmes", "Gray", "Ellis",
    "Fletcher", "Hartley", "Moss", "Barker", "Chapman", "Dixon", "Lloyd", "Owen", "Pearce",
    "Webb", "Rowe", "Fisher", "Hudson", "Lawson", "Sutton", "Atkinson", "Booth", "Brennan",
    "Carter", "Dawson", "Fox", "Gibson", "Hayes", "Kennedy", "Lamb", "Nash", "Palmer",
    "Pritchard", "Reeves", "Saunders", "Spencer", "Thornton", "Vaughan", "Wallace", "Ashworth",
    "Kowalski", "Nowak", "Singh", "Ahmed", "Chen", "Okafor", "Mensah", "Fitzgerald",
};

const char *const kStreetNames[] = {
    "High", "Station", "Church", "Mill", "Park", "Victoria", "Queen", "King", "London", "Manor",
    "Green", "School", "New", "Bridge", "North", "South", "West", "Chapel", "Albert", "Market",
    "Castle", "York", "Cross", "Spring", "Orchard", "Grange", "Meadow", "Oak", "Elm", "Beech",
    "Willow", "Windsor", "Canal", "Wharf", "Forge", "Brook", "Common", "Hill", "Holly",
    "Clarence", "Kings", "Priory", "Abbey", "Sandy", "Cherry",
};

// Road and Street each appear twice, so each is drawn with chance 2 in 16.
const char *const kStreetTypes[] = {"Road", "Road", "Street", "Street", "Lane", "Avenue", "Close",
                                    "Way", "Drive", "Crescent", "Place", "Terrace", "Gardens",
                                    "Court", "Row", "Parade"};

// Used for the optional second address line, as in "Unit 12, Oakfield Business Park".
const char *const kSites[] = {"Business Park", "Industrial Estate", "Trading Estate",
                              "Enterprise Centre", "House", "Court", "Works", "Mills"};

// Gives an organisation its town, county, post area and phone prefix; people take the town of
// their organisation.
struct Town
{
    const char *name;
    const char *county;
    // The letters that open a post code, before the district number.
    const char *postArea;
    const char *phonePrefix;   // a number range set aside for fiction, plus its fixed digits
};

// Phone numbers come only from the ranges that are reserved for drama and examples.
const Town kTowns[] = {
    {"Leeds", "West Yorkshire", "LS", "0113 496 0"},
    {"Bradford", "West Yorkshire", "BD", "01632 960"},
    {"Sheffield", "South Yorkshire", "S", "0114 496 0"},
    {"York", "North Yorkshire", "YO", "01632 960"},
    {"Manchester", "Greater Manchester", "M", "0161 496 0"},
    {"Bolton", "Greater Manchester", "BL", "01632 960"},
    {"Liverpool", "Merseyside", "L", "0151 496 0"},
    {"Chester", "Cheshire", "CH", "01632 960"},
    {"Birmingham", "West Midlands", "B", "0121 496 0"},
    {"Coventry", "West Midlands", "CV", "01632 960"},
    {"Nottingham", "Nottinghamshire", "NG", "0115 496 0"},
    {"Derby", "Derbyshire", "DE", "01632 960"},
    {"Leicester", "Leicestershire", "LE", "0116 496 0"},
    {"Lincoln", "Lincolnshire", "LN", "01632 960"},
    {"Norwich", "Norfolk", "NR", "01632 960"},
    {"Ipswich", "Suffolk", "IP", "01632 960"},
    {"Cambridge", "Cambridgeshire", "CB", "01632 960"},
    {"Oxford", "Oxfordshire", "OX", "01632 960"},
    {"Reading", "Berkshire", "RG", "0118 496 0"},
    {"Guildford", "Surrey", "GU", "01632 960"},
    {"Brighton", "East Sussex", "BN", "01632 960"},
    {"Canterbury", "Kent", "CT", "01632 960"},
    {"Maidstone", "Kent", "ME", "01632 960"},
    {"Southampton", "Hampshire", "SO", "01632 960"},
    {"Portsmouth", "Hampshire", "PO", "01632 960"},
    {"Bristol", "Bristol", "BS", "0117 496 0"},
    {"Bath", "Somerset", "BA", "01632 960"},
    {"Exeter", "Devon", "EX", "01632 960"},
    {"Plymouth", "Devon", "PL", "01632 960"},
    {"Truro", "Cornwall", "TR", "01632 960"},
    {"Gloucester", "Gloucestershire", "GL", "01632 960"},
    {"Worcester", "Worcestershire", "WR", "01632 960"},
    {"Shrewsbury", "Shropshire", "SY", "01632 960"},
    {"Stoke-on-Trent", "Staffordshire", "ST", "01632 960"},
    {"Preston", "Lancashire", "PR", "01632 960"},
    {"Lancaster", "Lancashire", "LA", "01632 960"},
    {"Carlisle", "Cumbria", "CA", "01632 960"},
    {"Newcastle upon Tyne", "Tyne and Wear", "NE", "0191 498 0"},
    {"Durham", "County Durham", "DH", "01632 960"},
    {"Hull", "East Riding of Yorkshire", "HU", "01632 960"},
    {"Northampton", "Northamptonshire", "NN", "01632 960"},
    {"Milton Keynes", "Buckinghamshire", "MK", "01632 960"},
    {"Swindon", "Wiltshire", "SN", "01632 960"},
    {"London", "Greater London", "SE", "020 7946 0"},
    {"London", "Greater London", "EC", "020 7946 0"},
    {"Cardiff", "South Glamorgan", "CF", "029 2018 0"},
    {"Swansea", "West Glamorgan", "SA", "01632 960"},
    {"Edinburgh", "Midlothian", "EH", "0131 496 0"},
    {"Glasgow", "Lanarkshire", "G", "0141 496 0"},
    {"Belfast", "County Antrim", "BT", "028 9649 6"},
};

const char *const kMobilePrefix = "07700 900";   // the mobile range reserved for drama

// The local part of an organisation's mail address, as in info@ followed by its domain.
const char *const kOrgMailboxes[] = {"info", "enquiries", "office", "admin", "accounts",
                                     "reception", "hello", "support"};
const char *const kDepartments[] = {"Accounts", "Sales", "Operations", "IT", "Facilities",
                                    "Purchasing", "Reception", "Warehouse", "Management",
                                    "Human Resources", "Customer Services", "Maintenance"};
const char *const kJobTitles[] = {"Office Manager", "Director", "Accounts Assistant",
                                  "IT Coordinator", "Site Manager", "Receptionist",
                                  "Operations Manager", "Buyer", "Practice Manager",
                                  "Administrator", "Facilities Officer", "Head Teacher",
                                  "Bursar", "Team Leader", "Managing Director"};
const char *const kPreferredContact[] = {"Phone", "Email", "Mobile", "Phone (mornings)",
                                         "Email only"};
const char *const kLocations[] = {"Ground floor", "First floor", "Second floor", "Annexe",
                                  "Main building", "Warehouse office", "Portakabin", "Site office"};
const char *const kRegions[] = {"North", "North West", "North East", "Midlands", "South",
                                "South West", "South East", "Scotland", "Wales", "Northern Ireland"};
const char *const kSectors[] = {"Education", "Health", "Retail", "Manufacturing", "Construction",
                                "Public Sector", "Hospitality", "Professional Services",
                                "Transport", "Charity"};
const char *const kProducts[] = {"Ledger Plus", "StockMaster", "PayDay", "FrontDesk", "TillPoint",
                                 "Site Manager", "Scheduler", "Mail Gateway", "Backup Service",
                                 "Thin Client", "Laser Printer", "Phone System"};
// Normal fills three of the six entries, so half of the priorities drawn are Normal.
const char *const kPriorities[] = {"Low", "Normal", "Normal", "Normal", "High", "Urgent"};
// An empty title leaves the Title column null and makes the salutation use the first name.
const char *const kTitlesMale[] = {"Mr", "Mr", "Mr", "Mr", "Mr", "Mr", "Dr", ""};
const char *const kTitlesFemale[] = {"Mrs", "Mrs", "Ms", "Ms", "Miss", "Dr", ""};
const char *const kSuffixes[] = {"OBE", "MBE", "BSc", "PhD", "Jr", "FCA"};

// Help-desk phrases. None of them mentions a boiler: only the calls picked for it do, so a
// notes search for that word finds a known, small share of the calls.
const char *const kShortNotes[] = {
    "Password reset.", "Printer jam.", "Account locked out.", "Invoice query.",
    "Call back requested.", "New starter set-up.", "Toner order.", "Email not sending.",
    "No dial tone.", "Quote requested.", "Licence renewal.", "Slow PC.", "Leaver: disable account.",
    "Screen flickering.", "Delivery chased.", "VPN down.",
};

// Every note longer than a short phrase opens with one of these followed by a problem, which
// together form its first sentence.
const char *const kOpenings[] = {
    "Customer reports that", "Caller says that", "User rang to say that",
    "Office manager emailed to say that", "Contact advises that", "Reported by phone:",
    "Site reports that", "Customer chased again:", "Follow-up from last week:",
    "Logged from the web form:",
};

const char *const kProblems[] = {
    "the printer on the second floor keeps jamming on double-sided jobs",
    "they cannot log in to the accounts system since the weekend",
    "the shared drive is not showing on two of the office PCs",
    "emails to one supplier are bouncing back as undeliverable",
    "the phone system drops calls after about two minutes",
    "a laptop will not connect to the office wireless network",
    "the nightly backup reported errors three nights running",
    "the till software freezes when a refund is processed",
    "an invoice was sent with the wrong VAT rate",
    "the new starter has no access to the payroll folder",
    "the website contact form has stopped sending enquiries",
    "the door entry system is not releasing the side door",
    "the stock report shows negative quantities for several lines",
    "the monitor on reception is flickering and going blank",
    "the delivery promised for Tuesday has not arrived",
    "the broadband line keeps dropping in the afternoons",
    "a spreadsheet macro fails with a permissions message",
    "the scanner saves every page as a separate file",
    "the licence for the drawing package expires at the end of the month",
    "the server room air conditioning is alarming",
    "the card machine is declining contactless payments",
    "they have been charged twice for the last order",
    "the diary system shows appointments an hour out",
    "the handheld scanners will not sync with the warehouse system",
    "a member of staff clicked a link in a suspicious email",
};

// Each entry contains the word boiler, and callNotes always takes one of these for a call picked
// for the boiler, so every such call's notes mention it.
const char *const kBoilerProblems[] = {
    "the boiler in the plant room is showing a fault code and there is no hot water",
    "boiler pressure keeps dropping overnight and has to be topped up each morning",
    "there has been no heating since the boiler service last week",
    "the boiler controller lost its time settings after a power cut",
    "the boiler is making a loud banging noise when the heating comes on",
};

// callNotes tracks the details used in a 32-bit mask, so this list must stay at 32 entries or
// fewer; a static_assert there enforces it.
const char *const kDetails[] = {
    "It started after the update on Friday.",
    "The error message says access is denied.",
    "It happens on every machine in the office.",
    "Only one user is affected so far.",
    "They have already restarted it twice.",
    "It was working normally yesterday afternoon.",
    "Screenshots have been sent by email.",
    "The problem comes and goes during the day.",
    "They need this sorted before month end.",
    "The same fault was logged in the spring and fixed by a restart.",
    "Contact is working from home on Mondays.",
    "The warranty runs until the end of next year.",
    "Asset tag is on the underside of the unit.",
    "They would like an engineer to visit if possible.",
    "Customer is unhappy with how long this has taken.",
    "There is a workaround but it is slow.",
    "Several customers have complained about it.",
    "Part number is on the original invoice.",
    "Access to the site is by the rear car park.",
    "Please ask for the duty manager on arrival.",
};

const char *const kRequests[] = {
    "Please call back before 3pm.", "Please reply by email.",
    "Contact is available all day tomorrow.", "Customer asked for a quote for a replacement.",
    "Please arrange a visit this week.", "Customer asked for an update by the end of the day.",
    "Priority agreed with the account manager.", "Not urgent, but please keep them informed.",
};

const char *const kActionNotes[] = {
    "Called the customer back, no answer. Left a voicemail.",
    "Spoke to the contact and talked them through a restart.",
    "Remote session opened; cleared the print queue and reinstalled the driver.",
    "Reset the password and unlocked the account.",
    "Engineer booked for a site visit.",
    "Engineer visited site and replaced the faulty unit.",
    "Escalated to second line support.",
    "Raised with the supplier under the support contract.",
    "Supplier confirmed the part is on back order.",
    "Credit note issued and sent by email.",
    "Updated the customer by phone; they are happy to wait.",
    "Checked the logs; no further errors since the change.",
    "Waiting for the customer to confirm the fix.",
    "Customer confirmed everything is working now.",
    "Sent instructions by email.",
    "Applied the latest update and tested with the user.",
    "Replaced the network cable at the desk.",
    "Chased the courier; delivery rebooked for tomorrow.",
    "Quote sent for approval.",
    "Order placed.",
    "Followed up as promised.",
    "Moved to the project list for next month.",
};

// The minutes of an action's User1 time, which is written as hours:minutes, such as 2:45.
const char *const kQuarters[] = {"00", "15", "30", "45"};

// Named in the optional "Affects the ..." sentence of call notes and in the "Usually in the ..."
// note of a person.
const char *const kAreas[] = {"accounts office", "warehouse", "reception", "server room",
                              "meeting room", "main office", "shop floor", "staff room"};

// ---------------------------------------------------------------------------------------------
// The business clock

class Calendar
{
public:
    // Lists every working day from six years before `until` to 120 days after it, each kept as its
    // "YYYY-MM-DD " prefix, and records the two moments that bound the call history. Weekends and
    // the three fixed holidays are left out, so moment / kDaySeconds counts working days only.
    explicit Calendar(QDate until)
    {
        const QDate first = until.addYears(-(kHistoryYears + kSetUpYears));
        const QDate historyStart = until.addYears(-kHistoryYears);
        // Far enough past `until` for every due date.
        const QDate last = until.addDays(120);
        for (QDate d = first; d <= last; d = d.addDays(1)) {
            if (d.dayOfWeek() > 5 || isHoliday(d))
                continue;
            // For each working day before the history this holds the moment just after it, so
            // after the loop it is the start of the history's first working day. When historyStart
            // itself falls on a weekend, the history begins on the next working day.
            if (d < historyStart)
                m_historyStart = qint64(m_days.size() + 1) * kDaySeconds;
            // Likewise this ends as the start of the first working day after `until`, so every
            // moment below untilEnd falls on or before `until`.
            if (d <= until)
                m_untilEnd = qint64(m_days.size() + 1) * kDaySeconds;
            // snprintf writes ten characters and a terminating NUL into the eleven bytes; the NUL
            // is then overwritten with the space before the time, giving exactly the 11-byte
            // prefix that text() copies.
            std::array<char, 11> text{};
            std::snprintf(text.data(), text.size(), "%04d-%02d-%02d", d.year(), d.month(), d.day());
            text[10] = ' ';
            m_days.push_back(text);
        }
    }

    qint64 historyStart() const { return m_historyStart; }   // first moment of the calls
    qint64 untilEnd() const { return m_untilEnd; }           // just after the last one
    // The last second of the last listed day. text() clamps to it, so a due date past the list is
    // written as that moment.
    qint64 lastMoment() const { return qint64(m_days.size()) * kDaySeconds - 1; }

    // The stored form of a moment, exactly as DateTimeText::toStorage writes it.
    QString text(qint64 moment) const
    {
        // A negative moment becomes opening time on the first day, and a moment past the list
        // becomes the last second of the last day.
        moment = std::clamp<qint64>(moment, 0, lastMoment());
        // Example: moment 3 * 36000 + 3725 gives day index 3 and second 28800 + 3725 = 32525,
        // which is written as 09:02:05 on the fourth working day.
        const int second = kOpeningSecond + int(moment % kDaySeconds);
        // 10 date characters, the space, 8 for hh:mm:ss and 4 for ".000": 23 in all, with no
        // terminator because fromLatin1 is given the length.
        char buf[23];
        std::memcpy(buf, m_days[size_t(moment / kDaySeconds)].data(), 11);
        twoDigits(buf + 11, second / 3600);
        buf[13] = ':';
        twoDigits(buf + 14, second / 60 % 60);
        buf[16] = ':';
        twoDigits(buf + 17, second % 60);
        std::memcpy(buf + 19, ".000", 4);
        return QString::fromLatin1(buf, 23);
    }

private:
    // Only 25 and 26 December and 1 January, on whatever weekday they fall; they are skipped like
    // weekends.
    static bool isHoliday(QDate d)
    {
        return (d.month() == 12 && (d.day() == 25 || d.day() == 26)) ||
               (d.month() == 1 && d.day() == 1);
    }
    // v must be 0 to 99. Hours here run from 8 to 17, and minutes and seconds from 0 to 59.
    static void twoDigits(char *out, int v)
    {
        out[0] = char('0' + v / 10);
        out[1] = char('0' + v % 10);
    }

    // One entry per working day, indexed by moment / kDaySeconds.
    std::vector<std::array<char, 11>> m_days;
    qint64 m_historyStart = 0;
    qint64 m_untilEnd = 0;
};

// ---------------------------------------------------------------------------------------------
// Values lists

struct Value
{
    qint64 id;
    QString description;
    // Set from a nonzero IsDefault column; WeightedKeys::of favours such a value.
    bool isDefault;
};

// Reads one category of tblValuesList once, ordered by Sequence and then ValueID, and looks values
// up by description.
class ValueList
{
public:
    ValueList(Engine &engine, const QString &category) : m_category(category)
    {
        // The category is bound as a parameter. A category with no rows leaves the list empty
        // instead of failing here.
        QSqlQuery q = engine.run(QStringLiteral(
            "SELECT v.ValueID, v.Description, v.IsDefault FROM tblValuesList v "
            "INNER JOIN tblValueCategory c ON c.ValueCategoryID = v.ValueCategoryID "
            "WHERE c.ValueCategory = :category ORDER BY v.Sequence, v.ValueID"),
            {{QStringLiteral("category"), category}});
        while (q.next())
            m_values.push_back({q.value(0).toLongLong(), q.value(1).toString(),
                                q.value(2).toLongLong() != 0});
    }

    bool isEmpty() const { return m_values.empty(); }
    const std::vector<Value> &values() const { return m_values; }

    // Case-insensitive and the first match in Sequence order; nullptr when no value has that
    // description. The pointer stays valid while the list lives.
    const Value *find(const QString &description) const
    {
        for (const Value &v : m_values)
            if (v.description.compare(description, Qt::CaseInsensitive) == 0)
                return &v;
        return nullptr;
    }
    // Throws DbError of kind NotFound, naming the value and the category, when no value has that
    // description.
    qint64 require(const QString &description) const
    {
        if (const Value *v = find(description))
            return v->id;
        throw DbError(QStringLiteral("The values list has no value \"%1\" in the category \"%2\".")
                          .arg(description, m_category), DbError::Kind::NotFound);
    }
    // Called for categories whose keys every generated row needs; an empty one stops generation
    // before any row is written.
    void requireSome() const
    {
        if (m_values.empty())
            throw DbError(QStringLiteral("The values list has no values in the category \"%1\".")
                              .arg(m_category), DbError::Kind::NotFound);
    }

private:
    QString m_category;
    std::vector<Value> m_values;
};

// Keys drawn with a bias: the category's default value (or the first) half of the time.
class WeightedKeys
{
public:
    WeightedKeys() = default;
    // A favourite of -1 means none was given: then the first key is favoured, and there is no
    // favourite when there are no keys.
    explicit WeightedKeys(std::vector<qint64> keys, qint64 favourite = -1)
        : m_keys(std::move(keys)), m_favourite(favourite)
    {
        if (m_favourite < 0 && !m_keys.empty())
            m_favourite = m_keys.front();
    }
    // Keeps the list's keys in order, leaving out the descriptions in leaveOut (case-insensitive).
    // The favourite is the last kept value marked as default, or the first key kept when none is
    // marked.
    static WeightedKeys of(const ValueList &list, const std::vector<QString> &leaveOut = {})
    {
        std::vector<qint64> keys;
        qint64 favourite = -1;
        for (const Value &v : list.values()) {
            if (std::any_of(leaveOut.begin(), leaveOut.end(), [&](const QString &d) {
                    return v.description.compare(d, Qt::CaseInsensitive) == 0;
                }))
                continue;
            keys.push_back(v.id);
            if (v.isDefault)
                favourite = v.id;
        }
        return WeightedKeys(std::move(keys), favourite);
    }

    bool isEmpty() const { return m_keys.empty(); }
    // Half the time this gives the favourite, otherwise a uniform pick that may hit the favourite
    // again: with four keys the favourite comes out 50% + 50% / 4 = 62.5% of the time. An empty
    // list gives a typed null key and uses no draw.
    QVariant draw(Rng &rng) const
    {
        if (m_keys.empty())
            return QVariant(QMetaType::fromType<qint64>());
        if (rng.percent(50))
            return m_favourite;
        return rng.pick(m_keys);
    }

private:
    std::vector<qint64> m_keys;
    qint64 m_favourite = -1;
};

// Typed nulls: empty QVariants of a text or integer type, so a null column is still bound with the
// column's type. Each is built once, on first use.
const QVariant &nullText()
{
    static const QVariant v(QMetaType::fromType<QString>());
    return v;
}
const QVariant &nullKey()
{
    static const QVariant v(QMetaType::fromType<qint64>());
    return v;
}

// ---------------------------------------------------------------------------------------------
// Writing rows

// The row writers' statements, each prepared once and run for row after row; a refused row
// is told in the engine's own words.
const StatementRunner &rowRunner()
{
    // Built on first use and shared by every writer. Statements are forward-only and prepared
    // before their values are known, and an engine error whose text contains "constraint" becomes
    // DbError::Kind::Constraint, while others become Kind::General.
    static const StatementRunner runner(
        {.forwardOnly = true, .prepareWithoutValues = true, .errorOf = [](const QSqlError &error) {
             const QString text = SqlExec::engineText(error);
             return DbError(text, text.contains(QLatin1String("constraint"))
                                      ? DbError::Kind::Constraint
                                      : DbError::Kind::General);
         }});
    return runner;
}

// Writes the rows of one table and learns the key each row was given, in the order the rows
// were added. The caller sets the values of a row by column position, adds it, and flushes
// before every commit.
class RowWriter
{
public:
    virtual ~RowWriter() = default;
    RowWriter(const RowWriter &) = delete;
    RowWriter &operator=(const RowWriter &) = delete;

    // The engine and table to write to, the auto-number column and the columns given.
    static std::unique_ptr<RowWriter> forTable(Engine &engine, const char *table, const char *key,
                                               std::initializer_list<const char *> columns);

    // A column is set by its position in the list given to forTable, and the engine converts the
    // value first. Values persist from row to row, so a column left unset repeats the last row's
    // value.
    void set(int column, const QVariant &value) { m_row[size_t(column)] = m_engine.toEngine(value); }
    // Takes the row as set; its key is known after the next flush().
    virtual void add() = 0;
    // Writes what add() still holds.
    virtual void flush() = 0;
    // The keys of the rows added and flushed so far, in the order they were added.
    const std::vector<qint64> &keys() const { return m_keys; }

protected:
    // m_row holds one slot per column, in the order given.
    RowWriter(Engine &engine, const char *table, const char *key,
              std::initializer_list<const char *> columns)
        : m_engine(engine), m_table(QLatin1String(table)), m_key(QLatin1String(key)),
          m_row(columns.size())
    {
        for (const char *c : columns)
            m_columns << QString::fromLatin1(c);
    }

    // "INSERT INTO table (columns) VALUES (?, ...), ..." for that many rows.
    QString insertStatement(int rows) const
    {
        // Example: columns (A, B) and rows 3 give "INSERT INTO t (A, B) VALUES (?, ?), (?, ?), (?,
        // ?)". The table and column names are pasted in exactly as given.
        QStringList marks;
        for (qsizetype i = 0; i < m_columns.size(); ++i)
            marks << QStringLiteral("?");
        const QString row = u'(' + marks.join(QStringLiteral(", ")) + u')';
        QStringList values;
        for (int i = 0; i < rows; ++i)
            values << row;
        return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
            .arg(m_table, m_columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
    }

    // Held by reference, so the engine must outlive the writer.
    Engine &m_engine;
    QString m_table;
    QString m_key;
    QStringList m_columns;
    std::vector<QVariant> m_row;
    // Filled by add() or by flush(), depending on the writer; entry i is the key of the i-th row
    // added.
    std::vector<qint64> m_keys;
};

// One prepared INSERT, run once per row; the key is the engine's last auto-number. A local file
// engine writes a row in microseconds, and within a transaction nobody else writes.
class RowByRowWriter final : public RowWriter
{
public:
    // The single-row INSERT is prepared once here, and add() reruns it with the current values.
    RowByRowWriter(Engine &engine, const char *table, const char *key,
                   std::initializer_list<const char *> columns)
        : RowWriter(engine, table, key, columns), m_query(engine.database())
    {
        rowRunner().prepare(m_query, insertStatement(1));
    }

    void add() override
    {
        // Runs the statement at once, so a refused row throws inside add(), within the block's
        // transaction.
        rowRunner().execute(m_query, m_row);
        // lastInsertId on the same query gives this row's key right after it runs, so keys()[i] is
        // always the key of row i.
        m_keys.push_back(m_engine.lastInsertId(m_query).toLongLong());
    }
    // add() holds nothing back, so there is nothing left to write here.
    void flush() override {}

private:
    QSqlQuery m_query;
};

// Rows in multi-row INSERTs of kRowsPerStatement, each statement handing back the keys it drew
// (RETURNING): a server costs a round trip per statement, so one per row would take hours for
// a large history.
//
// The keys are the table's own auto-numbers, drawn while the statement runs, so clients that
// insert at the same time get keys of their own and the auto-number goes on after ours. The
// rows of a VALUES list are inserted in their order, and a sequence only ever hands out larger
// numbers, so our rows' keys rise in the order of the rows (others' may fall between them):
// the sorted keys belong to the rows in the order they were given.
class MultiRowWriter final : public RowWriter
{
public:
    // 1000 rows per statement: with 20 columns that binds 20000 values in one round trip.
    static constexpr int kRowsPerStatement = 1000;

    MultiRowWriter(Engine &engine, const char *table, const char *key,
                   std::initializer_list<const char *> columns)
        : RowWriter(engine, table, key, columns), m_full(engine.database())
    {
        // Room for one full statement's values, so appending never reallocates.
        m_pending.reserve(size_t(kRowsPerStatement) * m_row.size());
    }

    void add() override
    {
        // Values are appended row after row, each row in column order, which is the order of the
        // question marks in insertStatement.
        m_pending.insert(m_pending.end(), m_row.begin(), m_row.end());
        // Once 1000 rows are waiting they are written at once; a smaller remainder waits for the
        // caller's flush().
        if (m_pending.size() == size_t(kRowsPerStatement) * m_row.size())
            flush();
    }

    void flush() override
    {
        // Each row adds exactly m_row.size() values, so this division counts the rows waiting.
        const int rows = int(m_pending.size() / m_row.size());
        if (rows == 0)
            return;
        // A short batch needs a statement with exactly that many rows, prepared here on a local
        // query. Full batches reuse m_full, which is prepared only once, on the first full batch.
        QSqlQuery partial(m_engine.database());
        QSqlQuery *query = &m_full;
        if (rows < kRowsPerStatement) {
            query = &partial;
            prepare(partial, rows);
        } else if (!m_fullPrepared) {
            prepare(m_full, rows);
            m_fullPrepared = true;
        }
        // Binds all pending values; RETURNING makes the statement yield one result row per
        // inserted row, carrying its key.
        rowRunner().execute(*query, m_pending);
        const size_t first = m_keys.size();
        while (query->next())
            m_keys.push_back(query->value(0).toLongLong());
        // Too few or too many keys would pair keys with the wrong rows, so the writer throws
        // instead of going on.
        if (m_keys.size() - first != size_t(rows))
            throw DbError(QStringLiteral("%1 rows were written to %2 but %3 keys came back.")
                              .arg(rows).arg(m_table).arg(m_keys.size() - first));
        // Only this batch's keys are sorted: keys returned as 12, 10, 11 become 10, 11, 12 for the
        // batch's first, second and third rows.
        std::sort(m_keys.begin() + qsizetype(first), m_keys.end());
        m_pending.clear();
    }

private:
    void prepare(QSqlQuery &query, int rows) const
    {
        // m_key names the auto-number column whose values come back.
        rowRunner().prepare(query, insertStatement(rows) + QStringLiteral(" RETURNING ") + m_key);
    }

    QSqlQuery m_full;
    bool m_fullPrepared = false;
    std::vector<QVariant> m_pending;
};

// SQLite gets a row at a time with lastInsertId; every other target gets batched INSERTs with
// RETURNING.
std::unique_ptr<RowWriter> RowWriter::forTable(Engine &engine, const char *table, const char *key,
                                               std::initializer_list<const char *> columns)
{
    if (engine.target() == SqlTarget::SQLite)
        return std::make_unique<RowByRowWriter>(engine, table, key, columns);
    return std::make_unique<MultiRowWriter>(engine, table, key, columns);
}

// Runs the rows of one stage in transactions of kBlockRows, telling the caller how far it got.
template <typename WriteRow>
void inBlocks(Engine &engine, RowWriter &writer, const DemoDataOptions &options,
              const QString &stage, qint64 total, WriteRow writeRow)
{
    // Reports 0 before any row, so the caller learns the stage and its total even when the total
    // is 0.
    if (options.progress)
        options.progress(stage, 0, total);
    // Example: a total of 450000 gives blocks 0–199999, 200000–399999 and 400000–449999, each in
    // its own transaction.
    for (qint64 done = 0; done < total;) {
        const qint64 end = std::min(total, done + kBlockRows);
        // One transaction per block; commit() is reached only when every row of the block has been
        // written and flushed.
        Engine::Transaction transaction(engine);
        for (qint64 i = done; i < end; ++i) {
            // writeRow sets the writer's columns for row i and may record facts; add() then takes
            // the row.
            writeRow(i);
            writer.add();
            // The count at a block's last row is skipped here and reported after the commit, once
            // those rows are stored.
            if (options.progress && (i + 1) % kProgressRows == 0 && i + 1 < end)
                options.progress(stage, i + 1, total);
        }
        // Flushed before the commit, so the rows a multi-row writer still holds go into this
        // transaction and their keys are known.
        writer.flush();
        transaction.commit();
        done = end;
        if (options.progress)
            options.progress(stage, done, total);
    }
}

// SQLite keeps only a few megabytes of pages in memory; millions of rows going into a dozen
// indexes in key order other than their own would spend most of their time re-reading pages.
// A bigger page cache for the connection while generating, then back to what it was. Users
// not allowed to set it simply go without.
class LargePageCache
{
public:
    // Only on SQLite. If reading the current size fails, nothing is changed and nothing is
    // restored.
    explicit LargePageCache(Engine &engine) : m_db(engine.database())
    {
        if (engine.target() != SqlTarget::SQLite)
            return;
        QSqlQuery q(m_db);
        if (!q.exec(QStringLiteral("PRAGMA cache_size")) || !q.next())
            return;
        m_previous = q.value(0).toLongLong();
        // The read is finished before the same QSqlQuery runs the setting.
        q.finish();
        // A negative cache_size is a size in kibibytes rather than in pages. m_changed is true
        // only when the statement succeeded.
        m_changed = q.exec(QStringLiteral("PRAGMA cache_size = -262144"));   // 256 MB
    }
    ~LargePageCache()
    {
        // Restores the exact value that was read, in the units it had: pages when positive,
        // kibibytes when negative.
        if (m_changed)
            QSqlQuery(m_db).exec(QStringLiteral("PRAGMA cache_size = %1").arg(m_previous));
    }
    LargePageCache(const LargePageCache &) = delete;
    LargePageCache &operator=(const LargePageCache &) = delete;

private:
    QSqlDatabase m_db;
    qint64 m_previous = 0;
    bool m_changed = false;
};

// ---------------------------------------------------------------------------------------------
// Texts

QString digits(Rng &rng, int count)
{
    // count decimal digits, one draw each, with leading zeros kept, as in "00417".
    QString s(count, u'0');
    for (int i = 0; i < count; ++i)
        s[i] = QChar(u'0' + int(rng.below(10)));
    return s;
}

QString letters(Rng &rng, int count, const char *alphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ")
{
    const int n = int(std::strlen(alphabet));
    QString s(count, u'A');
    for (int i = 0; i < count; ++i)
        s[i] = QLatin1Char(alphabet[rng.below(quint64(n))]);
    return s;
}

QString landline(Rng &rng, const Town &town)
{
    // A prefix of "0113 496 0" gives numbers such as "0113 496 0417".
    const QString prefix = QLatin1String(town.phonePrefix);
    // Each reserved range has a thousand numbers: three free digits after the prefix.
    return prefix + digits(rng, 3);
}

// "07700 900" followed by three digits, such as "07700 900123".
QString mobile(Rng &rng) { return QLatin1String(kMobilePrefix) + digits(rng, 3); }

QString postCode(Rng &rng, const Town &town)
{
    // Example: area LS, district 12, sector 4 and unit AB give "LS12 4AB". The three draws are
    // separate statements, so their order is fixed.
    const qint64 district = rng.between(1, 29);
    const quint64 sector = rng.below(10);
    // The unit letters come from a narrower alphabet than the default of letters().
    const QString unit = letters(rng, 2, "ABDEFGHJLNPQRSTUWXYZ");
    return QLatin1String(town.postArea) + QString::number(district) + u' ' +
           QString::number(sector) + unit;
}

// "word word", from two words already drawn.
QString twoWords(const char *first, const char *second)
{
    // Callers draw both words in separate statements first, because two picks passed as arguments
    // to one call would be drawn in an unspecified order.
    return QLatin1String(first) + u' ' + QLatin1String(second);
}

// Lower-case letters and digits of a name, for mail addresses.
QString mailPart(const QString &text)
{
    // Keeps only ASCII letters and digits, lower-cased: "O'Neill" gives "oneill", and any
    // character beyond ASCII is dropped.
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c.isLetterOrNumber() && c.unicode() < 128)
            out += c.toLower();
    return out;
}

// A few words, a sentence or two, a paragraph, or now and then several paragraphs.
QString callNotes(Rng &rng, bool boiler)
{
    // One draw of 0–99 fixes the shape: below 20 a short note (never for boiler calls), below 45
    // one sentence, below 92 one paragraph of details, and from 92 up two to four paragraphs. A
    // boiler call whose shape is below 20 falls through to the one-sentence form.
    const quint64 shape = rng.below(100);
    if (shape < 20 && !boiler)
        return QLatin1String(rng.pick(kShortNotes));
    const char *opening = rng.pick(kOpenings);
    // The caller makes the boiler choice, so exactly the calls given true get a boiler problem.
    const char *problem = boiler ? rng.pick(kBoilerProblems) : rng.pick(kProblems);
    QString text = QLatin1String(opening) + u' ' + QLatin1String(problem) + u'.';
    if (shape < 45) {
        // One-sentence notes get a closing request 60% of the time.
        if (rng.percent(60))
            text += u' ' + QLatin1String(rng.pick(kRequests));
        return text;
    }
    // Details are not repeated within one note until all of them have been used.
    constexpr size_t detailCount = std::size(kDetails);
    static_assert(detailCount <= 32);
    // Bit k set means kDetails[k] has already been used in this note.
    quint32 used = 0;
    auto detail = [&] {
        // Once every detail has been used the mask is cleared and details may repeat; with 20
        // details that needs a note of more than 20 detail sentences.
        if (used == (quint64(1) << detailCount) - 1)
            used = 0;
        // A random start, then a forward search that wraps at the end to the first unused detail:
        // with details 3 and 4 used, a draw of 3 takes detail 5.
        size_t k = size_t(rng.below(detailCount));
        while (used & (quint32(1) << k))
            k = (k + 1) % detailCount;
        used |= quint32(1) << k;
        return QLatin1String(kDetails[k]);
    };
    // The paragraph count is drawn only for the longest shape, so one-paragraph notes use one draw
    // fewer.
    const qint64 paragraphs = shape < 92 ? 1 : rng.between(2, 4);
    for (qint64 p = 0; p < paragraphs; ++p) {
        if (p > 0)
            text += QStringLiteral("\n\n");
        const qint64 sentences = rng.between(2, 6);
        for (qint64 k = 0; k < sentences; ++k) {
            // Every detail gets a space before it except the first of a later paragraph, which
            // follows the blank line directly.
            if (p == 0 || k > 0)
                text += u' ';
            text += detail();
        }
        if (rng.percent(30))
            text += QStringLiteral(" Affects the %1.").arg(QLatin1String(rng.pick(kAreas)));
    }
    // Every paragraph-shaped note ends with a request.
    text += u' ' + QLatin1String(rng.pick(kRequests));
    return text;
}

QString actionNotes(Rng &rng)
{
    constexpr quint64 count = std::size(kActionNotes);
    // The second note is offset from the first by 1 to count - 1 places, wrapping round, so it is
    // never the same note: with 22 notes and a first of 21, the offsets give indices 0 to 20.
    const quint64 first = rng.below(count);
    QString text = QLatin1String(kActionNotes[first]);
    if (rng.percent(35))   // a second, different one
        text += u' ' + QLatin1String(kActionNotes[(first + 1 + rng.below(count - 1)) % count]);
    // One action in ten ends with a detail sentence taken from the call notes' list.
    if (rng.percent(10))
        text += u' ' + QLatin1String(rng.pick(kDetails));
    return text;
}

// ---------------------------------------------------------------------------------------------
// What the later stages need to know of the earlier ones

struct Org
{
    // Zero until the stage ends, then filled from the writer's keys.
    qint64 id;
    // The business-clock moment of the organisation's InputDate, in the set-up year; its people
    // are entered between it and the start of the history.
    qint64 inputMoment;
    // The mail domain shared by the organisation's mailbox and its people.
    QString domain;
    // Index into kTowns, which also gives its people's phone numbers.
    int town;
};

struct Staff
{
    qint64 id;
    QString login;   // the user name staff log in with, stamped on actions
};

struct Contact
{
    qint64 id;
    int org;         // index into the organisations
};

struct CallFacts
{
    qint64 id;
    // The business-clock moment the call was entered; its first action follows within ten minutes.
    qint64 input;
    qint64 end;      // when it was resolved, or the last moment its actions run to
    int owner;       // index into the staff
    int contact;     // index into the contacts
    // Every action of a closed call is closed, while an open call's last action stays open.
    bool closed;
};

// Keys the stages bind, read once from the values lists before any row is written; -1 marks one
// not yet found.
struct Keys
{
    qint64 closed = -1;
    qint64 open = -1;
    std::vector<qint64> otherOpen;   // "On Hold" and the like
    qint64 personUser = -1;
    qint64 personContact = -1;
    // The type of the first organisation: the "Internal" value, else the first organisation type,
    // else a null key.
    QVariant orgInternal;
    WeightedKeys orgTypes, countries, methods, callTypes, resolutions;
};

Keys loadKeys(Engine &engine)
{
    Keys k;
    const ValueList status(engine, QStringLiteral("Status"));
    // Both statuses must exist; missing either throws NotFound before any row is written.
    k.closed = status.require(QStringLiteral("Closed"));
    k.open = status.require(QStringLiteral("Open"));
    // Every other status counts as a kind of open status.
    for (const Value &v : status.values())
        if (v.id != k.closed && v.id != k.open)
            k.otherOpen.push_back(v.id);

    const ValueList personTypes(engine, QStringLiteral("Person Type"));
    k.personUser = personTypes.require(QStringLiteral("User"));
    // The contact type is "Contact" when that value exists, otherwise the first value other than
    // User, in list order.
    if (const Value *c = personTypes.find(QStringLiteral("Contact")))
        k.personContact = c->id;
    else
        for (const Value &v : personTypes.values())
            if (v.id != k.personUser && k.personContact < 0)
                k.personContact = v.id;
    if (k.personContact < 0)
        throw DbError(QStringLiteral("The values list has no person type for contacts beside "
                                     "\"User\" in the category \"Person Type\"."),
                      DbError::Kind::NotFound);

    const ValueList orgTypes(engine, QStringLiteral("Organization Type"));
    const Value *internal = orgTypes.find(QStringLiteral("Internal"));
    k.orgInternal = internal ? QVariant(internal->id) : QVariant(nullKey());
    // Outside organisations never get "Internal" unless the category has nothing else, in which
    // case every type is used.
    k.orgTypes = WeightedKeys::of(orgTypes, {QStringLiteral("Internal")});
    if (k.orgTypes.isEmpty())
        k.orgTypes = WeightedKeys::of(orgTypes);
    if (!internal && !orgTypes.isEmpty())
        k.orgInternal = orgTypes.values().front().id;

    // The countries may be empty, and then every country drawn is a null key.
    k.countries = WeightedKeys::of(ValueList(engine, QStringLiteral("Country")));

    const ValueList methods(engine, QStringLiteral("Call Method"));
    // Every call and action needs a method, every call a type and every closed call a resolution,
    // so none of these may be empty.
    methods.requireSome();
    k.methods = WeightedKeys::of(methods);
    const ValueList types(engine, QStringLiteral("Call Type"));
    types.requireSome();
    k.callTypes = WeightedKeys::of(types);
    const ValueList resolutions(engine, QStringLiteral("Resolution Type"));
    resolutions.requireSome();
    k.resolutions = WeightedKeys::of(resolutions);
    return k;
}

// How long after its input a call or action falls due, on the business clock.
qint64 dueAfter(Rng &rng)
{
    // Nine equally likely spans: two working days 4 times in 9, and four hours, one, three, five
    // or ten working days once each. On the business clock "one day" from 15:00 is 15:00 on the
    // next working day.
    static const qint64 spans[] = {4 * kHour,        kDaySeconds,     2 * kDaySeconds,
                                   2 * kDaySeconds,  2 * kDaySeconds, 2 * kDaySeconds,
                                   3 * kDaySeconds,  5 * kDaySeconds, 10 * kDaySeconds};
    return rng.pick(spans);
}

// The chance, in thousandths, that a call of this age (on the business clock) is closed by the
// end of the history: a few of the newest, most of last month's, nearly all older ones.
int closedPerMille(qint64 age)
{
    // Indexed by whole working days of age: a call entered within the last working day closes with
    // chance 50 in 1000, one four days old 400, five to nine days 550, and ten to nineteen days
    // 800.
    static const int byWorkingDay[] = {50, 100, 200, 300, 400, 550, 550, 550, 550, 550,
                                       800, 800, 800, 800, 800, 800, 800, 800, 800, 800};
    const qint64 days = age / kDaySeconds;
    if (days < qint64(std::size(byWorkingDay)))
        return byWorkingDay[days];
    // Twenty to fifty-nine working days old gives 93%, and sixty or more gives 98.5%.
    return days < 60 ? 930 : 985;
}

// How long a call takes to resolve: most within a day or two, a long tail of weeks.
qint64 timeToResolve(Rng &rng)
{
    // 30% take 5 minutes to 2 hours, 30% 2 hours to a working day, 25% one to five working days,
    // and 15% five to thirty; the caller trims the result to the call's age.
    const quint64 bucket = rng.below(100);
    if (bucket < 30)
        return rng.between(5 * 60, 2 * kHour);
    if (bucket < 60)
        return rng.between(2 * kHour, kDaySeconds);
    if (bucket < 85)
        return rng.between(kDaySeconds, 5 * kDaySeconds);
    return rng.between(5 * kDaySeconds, 30 * kDaySeconds);
}

class Generator
{
public:
    // Without a valid `until` the history ends today, so such a run depends on the date as well as
    // the seed. The options are held by reference and must outlive the generator.
    Generator(Engine &engine, const DemoDataOptions &options)
        : m_engine(engine), m_options(options),
          m_calendar(options.until.isValid() ? options.until : QDate::currentDate())
    {
    }

    DemoDataSummary run()
    {
        const qint64 people = m_options.people;
        // One member of staff per hundred people, rounded to nearest, at least 5 but never more
        // than everyone: 1000 people give 10 staff and 990 contacts, while 3 people give 3 staff
        // and no contacts.
        const qint64 staff = std::min<qint64>(people, std::max<qint64>(5, (people + 50) / 100));
        const qint64 contacts = people - staff;
        // The counts are checked before anything is read or written.
        check(staff, contacts);
        m_keys = loadKeys(m_engine);
        // Lives until run returns, so the page cache stays large through all four stages and the
        // statistics, and is restored afterwards.
        const LargePageCache cache(m_engine);

        // The order matters: people need the organisations' keys and domains, calls need staff and
        // contacts, and actions need calls.
        writeOrganisations();
        writePeople(staff, contacts);
        writeCalls();
        writeActions();
        updateStatistics();
        return m_summary;
    }

private:
    // A server plans its queries by the statistics of the tables, which would still describe
    // them as they were before the load. Only the owner of a table (or of the database) may
    // gather them; the tables of anyone else are left to the server's own background analysis.
    void updateStatistics()
    {
        // Only PostgreSQL; on every other target the summary's statisticsLeftToServer stays as it
        // was.
        if (m_engine.target() != SqlTarget::PostgreSQL)
            return;
        // The table names are in lower case, as PostgreSQL stores unquoted names. A table is
        // chosen when the user holds the role of its owner or of the database owner, and the names
        // are sorted so ANALYZE lists them in a fixed order.
        QSqlQuery q = m_engine.run(QStringLiteral(
            "SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
            "JOIN pg_database d ON d.datname = current_database() "
            "WHERE n.nspname = current_schema() "
            "AND c.relname IN ('tblorganization', 'tblperson', 'tblcall', 'tblaction') "
            "AND (pg_has_role(c.relowner, 'USAGE') OR pg_has_role(d.datdba, 'USAGE')) "
            "ORDER BY c.relname"));
        QStringList tables;
        while (q.next())
            tables << q.value(0).toString();
        q.finish();
        // Finding fewer than the four tables means some are left to the server's own analysis, and
        // the summary says so.
        m_summary.statisticsLeftToServer = tables.size() < 4;
        if (!tables.isEmpty())
            m_engine.run(QStringLiteral("ANALYZE ") + tables.join(QStringLiteral(", ")));
    }

    void check(qint64 staff, qint64 contacts) const
    {
        const auto &o = m_options;
        auto refuse = [](const QString &why) { throw DbError(why, DbError::Kind::Usage); };
        if (o.orgs < 0 || o.people < 0 || o.calls < 0 || o.actionsPerCall < 0)
            refuse(QStringLiteral("The numbers of demo rows must not be negative."));
        // Staff belong to organisation 0 and contacts to the others, so any people need at least
        // that one organisation.
        if (o.people > 0 && o.orgs < 1)
            refuse(QStringLiteral("Demo people need at least one organisation."));
        // Calls need 5 staff, which the staff count only reaches with 5 or more people, plus one
        // contact: at least 6 people in all.
        if (o.calls > 0 && (staff < 5 || contacts < 1))
            refuse(QStringLiteral("Demo calls need at least 6 people: 5 members of staff and "
                                  "one contact."));
        // Caps calls times actions per call at 2^40 rows; both factors are widened to qint64
        // before they are multiplied.
        if (qint64(o.calls) * o.actionsPerCall > (qint64(1) << 40))
            refuse(QStringLiteral("Too many demo actions."));
    }

    // ---- organisations ----------------------------------------------------------------------

    QString organisationName(Rng &rng, bool internal)
    {
        // The first organisation is always named "<place> Support Services Ltd".
        if (internal)
            return QStringLiteral("%1 Support Services Ltd").arg(QLatin1String(rng.pick(kPlaces)));
        QString name;
        // A shape of 0–44 gives place and trade, 45–64 surname and trade, 65–74 a partnership,
        // 75–94 place and institution, and 95–99 "& Sons Ltd". Only the first two go on to the
        // company suffix and branch below; the rest return early.
        const quint64 shape = rng.below(100);
        if (shape < 45) {
            // Drawn in its own statement, so the place is always drawn before the trade.
            const char *place = rng.pick(kPlaces);
            name = twoWords(place, rng.pick(kTrades));
        } else if (shape < 65) {
            const char *surname = rng.pick(kLastNames);
            name = twoWords(surname, rng.pick(kTrades));
        } else if (shape < 75) {
            const char *first = rng.pick(kLastNames);
            const char *second = rng.pick(kLastNames);
            const char *trade = rng.pick(kPartnershipTrades);
            const bool llp = rng.percent(50);
            return QLatin1String(first) + QStringLiteral(" & ") + QLatin1String(second) + u' ' +
                   QLatin1String(trade) + (llp ? QStringLiteral(" LLP") : QString());
        } else if (shape < 95) {
            const char *place = rng.pick(kPlaces);
            name = twoWords(place, rng.pick(kInstitutions));
            if (rng.percent(8))
                name += QStringLiteral(" (%1)").arg(QLatin1String(rng.pick(kBranches)));
            return name;
        } else {
            return QLatin1String(rng.pick(kLastNames)) + QStringLiteral(" & Sons Ltd");
        }
        // An empty suffix adds nothing, so one in ten of these names has none.
        const QLatin1String suffix(rng.pick(kCompanySuffixes));
        if (!suffix.isEmpty())
            name += u' ' + suffix;
        if (rng.percent(6))
            name += QStringLiteral(" (%1)").arg(QLatin1String(rng.pick(kBranches)));
        return name;
    }

    // Example: "Smith & Jones Solicitors LLP" loses "&" and "LLP" and gives
    // "smithjonessolicitors.example", while "Oakfield Plumbing Ltd (North)" gives
    // "oakfieldplumbing.example". The name part is cut to 60 characters.
    static QString domainOf(const QString &name)
    {
        QStringList words = name.split(u' ', Qt::SkipEmptyParts);
        // Matched case-sensitively and only as whole words.
        static const QStringList dropped{QStringLiteral("Ltd"), QStringLiteral("Limited"),
                                         QStringLiteral("plc"), QStringLiteral("LLP"),
                                         QStringLiteral("&"), QStringLiteral("Co"),
                                         QStringLiteral("UK"), QStringLiteral("Group")};
        QString domain;
        for (const QString &w : words)
            if (!dropped.contains(w) && !w.startsWith(u'('))
                domain += mailPart(w);
        return domain.left(60) + QStringLiteral(".example");
    }

    void writeOrganisations()
    {
        // Stream 1 of the seed.
        Rng rng(m_options.seed, 1);
        const auto writer = RowWriter::forTable(m_engine, "tblOrganization", "OrgID",
                     {"OrgReference", "OrgTypeID", "OrganizationName", "Address1", "Address2",
                      "Address3", "Town", "County", "PostCode", "CountryID", "Phone", "Fax", "EMail",
                      "User1", "User2", "User3", "User4", "User5", "InputDate", "Notes"});
        const qint64 total = m_options.orgs;
        m_orgs.reserve(size_t(total));
        RowWriter &ins = *writer;
        inBlocks(m_engine, ins, m_options, QStringLiteral("Organisations"), total, [&](qint64 i) {
            // Row 0 is the help desk's own organisation, which holds every member of staff.
            const bool internal = i == 0;
            const int townIndex = int(rng.below(std::size(kTowns)));
            const Town &town = kTowns[townIndex];
            const QString name = organisationName(rng, internal);
            const QString domain = internal ? QStringLiteral("helpdesk.example") : domainOf(name);
            // InputDate is drawn uniformly from the first listed working day up to just before the
            // history; max(1, ...) keeps below() from receiving 0.
            const qint64 input = rng.below(quint64(std::max<qint64>(1, m_calendar.historyStart())));

            // 30% get a reference such as "C04217".
            ins.set(0, rng.percent(30) ? QVariant(QStringLiteral("C%1").arg(digits(rng, 5)))
                                       : nullText());
            ins.set(1, internal ? m_keys.orgInternal : m_keys.orgTypes.draw(rng));
            ins.set(2, name);
            const qint64 houseNumber = rng.between(1, 240);
            const char *street = rng.pick(kStreetNames);
            ins.set(3, QString::number(houseNumber) + u' ' + twoWords(street, rng.pick(kStreetTypes)));
            // 30% get a unit on a site as the second address line.
            QVariant site = nullText();
            if (rng.percent(30)) {
                const qint64 unit = rng.between(1, 40);
                const char *place = rng.pick(kPlaces);
                site = QStringLiteral("Unit %1, ").arg(unit) + twoWords(place, rng.pick(kSites));
            }
            ins.set(4, site);
            ins.set(5, rng.percent(5) ? QVariant(QLatin1String(rng.pick(kPlaces))) : nullText());
            ins.set(6, QLatin1String(town.name));
            ins.set(7, QLatin1String(town.county));
            ins.set(8, postCode(rng, town));
            // 3% have no country; with an empty Country category the draw gives a null anyway.
            ins.set(9, rng.percent(97) ? m_keys.countries.draw(rng) : nullKey());
            ins.set(10, landline(rng, town));
            ins.set(11, rng.percent(25) ? QVariant(landline(rng, town)) : nullText());
            ins.set(12, rng.percent(70) ? QVariant(QLatin1String(rng.pick(kOrgMailboxes)) + u'@' + domain)
                                        : nullText());
            // One draw decides whether any of User1–User5 are filled, and each field then has its
            // own chance.
            const bool userFields = rng.percent(40);
            QVariant accountManager = nullText();
            if (userFields && rng.percent(70)) {
                const char *first = rng.pick(kFemaleFirstNames);
                accountManager = twoWords(first, rng.pick(kLastNames));
            }
            ins.set(13, accountManager);
            ins.set(14, userFields && rng.percent(50) ? QVariant(QStringLiteral("SC-%1").arg(digits(rng, 6)))
                                                      : nullText());
            ins.set(15, userFields ? QVariant(QLatin1String(rng.pick(kRegions))) : nullText());
            ins.set(16, userFields ? QVariant(QLatin1String(rng.pick(kSectors))) : nullText());
            QVariant siteCode = nullText();
            if (userFields && rng.percent(30)) {
                const QString prefix = letters(rng, 3);
                siteCode = prefix + digits(rng, 2);
            }
            ins.set(17, siteCode);
            ins.set(18, m_calendar.text(input));
            QVariant notes = nullText();
            if (rng.percent(15)) {
                const QString prefers = QString(QLatin1String(rng.pick(kPreferredContact))).toLower();
                notes = QStringLiteral("Main contact prefers %1. ").arg(prefers) +
                        QLatin1String(rng.pick(kDetails));
            }
            ins.set(19, notes);
            // Facts are stored in row order, so fact i matches key i once the stage has finished.
            m_orgs.push_back({0, input, domain, townIndex});
        });
        // Runs after inBlocks, when every row has been flushed and keys() holds one key per
        // organisation.
        for (size_t i = 0; i < m_orgs.size(); ++i)
            m_orgs[i].id = ins.keys()[i];
        m_summary.orgs = total;
    }

    // ---- people -----------------------------------------------------------------------------

    struct Name
    {
        QString first, middle, last, title;
    };

    Name personName(Rng &rng)
    {
        Name n;
        // One draw fixes the gender, which is used for the first name, the middle name and the
        // title.
        const bool female = rng.percent(50);
        n.first = QLatin1String(female ? rng.pick(kFemaleFirstNames) : rng.pick(kMaleFirstNames));
        // 12% get a middle name.
        if (rng.percent(12))
            n.middle = QLatin1String(female ? rng.pick(kFemaleFirstNames) : rng.pick(kMaleFirstNames));
        n.last = QLatin1String(rng.pick(kLastNames));
        n.title = QLatin1String(female ? rng.pick(kTitlesFemale) : rng.pick(kTitlesMale));
        return n;
    }

    void bindPerson(RowWriter &ins, Rng &rng, const Org &org, qint64 typeId, const Name &n,
                    bool staff)
    {
        // A person's phone numbers use their organisation's town.
        const Town &town = kTowns[org.town];
        // An empty string becomes a typed null, so no empty text is stored for a missing middle
        // name or title.
        auto orNull = [](const QString &s) { return s.isEmpty() ? nullText() : QVariant(s); };
        ins.set(0, rng.percent(10) ? QVariant(QStringLiteral("P%1").arg(digits(rng, 6))) : nullText());
        ins.set(1, org.id);
        ins.set(2, typeId);
        ins.set(3, n.first);
        ins.set(4, orNull(n.middle));
        ins.set(5, n.last);
        ins.set(6, orNull(n.title));
        ins.set(7, rng.perMille(8) ? QVariant(QLatin1String(rng.pick(kSuffixes))) : nullText());
        // 60% get "Dear James"; the rest get "Dear Mr Smith", or "Dear James Smith" when the title
        // is empty.
        ins.set(8, rng.percent(60) ? QStringLiteral("Dear %1").arg(n.first)
                                   : QStringLiteral("Dear %1 %2").arg(n.title.isEmpty() ? n.first : n.title, n.last));
        ins.set(9, landline(rng, town));
        // Staff always get an internal extension, a mail address, a mobile number and the Help
        // Desk user fields; for contacts each of these has its own chance.
        ins.set(10, staff || rng.percent(40) ? QVariant(digits(rng, 4)) : nullText());
        ins.set(11, rng.percent(5) ? QVariant(landline(rng, town)) : nullText());
        const QString mailName = mailPart(n.first) + u'.' + mailPart(n.last);
        ins.set(12, staff || rng.percent(75) ? QVariant(mailName + u'@' + org.domain) : nullText());
        ins.set(13, staff || rng.percent(50) ? QVariant(mobile(rng)) : nullText());
        ins.set(14, nullText());   // UserID: kept by the table, not used by the program
        const bool userFields = staff || rng.percent(35);
        ins.set(15, userFields ? QVariant(staff ? QStringLiteral("Help Desk")
                                                : QLatin1String(rng.pick(kDepartments)))
                               : nullText());
        ins.set(16, userFields ? QVariant(staff ? QStringLiteral("Support Analyst")
                                                : QLatin1String(rng.pick(kJobTitles)))
                               : nullText());
        ins.set(17, userFields && rng.percent(40) ? QVariant(digits(rng, 4)) : nullText());
        ins.set(18, userFields && rng.percent(40) ? QVariant(QLatin1String(rng.pick(kPreferredContact)))
                                                  : nullText());
        ins.set(19, userFields && rng.percent(30) ? QVariant(QLatin1String(rng.pick(kLocations)))
                                                  : nullText());
        // InputDate falls between the organisation's input and the start of the history, so people
        // never predate their organisation.
        const qint64 span = std::max<qint64>(1, m_calendar.historyStart() - org.inputMoment);
        ins.set(20, m_calendar.text(org.inputMoment + qint64(rng.below(quint64(span)))));
        QVariant notes = nullText();
        if (rng.percent(8)) {
            const char *area = rng.pick(kAreas);
            notes = QStringLiteral("Usually in the %1. ").arg(QLatin1String(area)) +
                    QLatin1String(rng.pick(kDetails));
        }
        ins.set(21, notes);
    }

    // One writer serves both staff and contacts, so their keys come back as one sequence in row
    // order.
    std::unique_ptr<RowWriter> personWriter()
    {
        return RowWriter::forTable(m_engine, "tblPerson", "PersonID",
                        {"PersonReference", "OrgID", "PersonTypeID", "FirstName", "MiddleNames",
                         "LastName", "Title", "Suffix", "Salutation", "PhoneExternal",
                         "PhoneInternal", "Fax", "EMail", "MobilePhone", "UserID", "User1", "User2",
                         "User3", "User4", "User5", "InputDate", "Notes"});
    }

    // The staff first, all in the internal organisation, then the contacts.
    void writePeople(qint64 staff, qint64 contacts)
    {
        // Staff draw from stream 2 and contacts from stream 3.
        Rng staffRng(m_options.seed, 2);
        Rng rng(m_options.seed, 3);
        const auto writer = personWriter();
        RowWriter &ins = *writer;
        QSet<QString> logins;
        // Every outside organisation gets a contact first; the rest go mostly to a tenth of the
        // organisations, the big customers.
        const qint64 outside = qint64(m_orgs.size()) - 1;
        m_staff.reserve(size_t(staff));
        m_contacts.reserve(size_t(contacts));
        inBlocks(m_engine, ins, m_options, QStringLiteral("People"), staff + contacts, [&](qint64 i) {
            // Rows 0 to staff - 1 are staff and the rest are contacts; the keys are split the same
            // way after the stage.
            if (i < staff) {
                const Name n = personName(staffRng);
                // Every member of staff belongs to organisation 0, with person type User.
                bindPerson(ins, staffRng, m_orgs.front(), m_keys.personUser, n, true);
                // The login is the first initial and the surname; a clash, compared without case,
                // appends 2, 3, and so on: "JSmith", then "JSmith2".
                const QString base = n.first.left(1) + n.last;
                QString login = base;
                for (int k = 2; logins.contains(login.toLower()); ++k)
                    login = base + QString::number(k);
                logins.insert(login.toLower());
                m_staff.push_back({0, login});
                return;
            }
            const qint64 j = i - staff;
            // With only the internal organisation, every contact belongs to it.
            int org = 0;
            if (outside > 0) {
                // The first `outside` contacts go one each to organisations 1 to outside. After
                // that, 40% go to every tenth outside organisation: with 100 outside, below(10) *
                // 10 % 100 is 0, 10, ..., 90, so organisations 1, 11, ..., 91. The rest go to any
                // outside organisation.
                if (j < outside)
                    org = int(1 + j);
                else if (rng.percent(40))
                    org = int(1 + rng.below(quint64((outside + 9) / 10)) * 10 % outside);
                else
                    org = int(1 + rng.below(quint64(outside)));
            }
            const Name n = personName(rng);
            bindPerson(ins, rng, m_orgs[size_t(org)], m_keys.personContact, n, false);
            m_contacts.push_back({0, org});
        });
        // The staff were written first, then the contacts.
        for (size_t i = 0; i < m_staff.size(); ++i)
            m_staff[i].id = ins.keys()[i];
        // The contacts' keys follow the staff's keys in keys().
        for (size_t i = 0; i < m_contacts.size(); ++i)
            m_contacts[i].id = ins.keys()[m_staff.size() + i];
        m_summary.people = staff + contacts;
    }

    // ---- calls ------------------------------------------------------------------------------

    int drawStaff(Rng &rng) const
    {
        // A few of the staff take more of the calls than the others.
        const quint64 n = m_staff.size();
        // 30% of draws go to the first quarter of the staff: with 20 staff, each of the first five
        // gets 0.3 / 5 + 0.7 / 20 = 9.5% of draws and each of the others 3.5%.
        if (rng.percent(30))
            return int(rng.below(std::max<quint64>(1, n / 4)));
        return int(rng.below(n));
    }

    QVariant openStatus(Rng &rng) const
    {
        // 12% of open rows get another open status when one exists; the pick draws only then.
        if (!m_keys.otherOpen.empty() && rng.percent(12))
            return rng.pick(m_keys.otherOpen);
        return m_keys.open;
    }

    void writeCalls()
    {
        // Stream 4.
        Rng rng(m_options.seed, 4);
        const auto writer = RowWriter::forTable(m_engine, "tblCall", "CallID",
                     {"CallRef", "OwnerID", "OrgID", "ContactID", "MethodID", "TypeID", "StatusID",
                      "InputDate", "DueDate", "ResolutionID", "ResolvedDate", "TimeStamp", "Notes",
                      "User1", "User2", "User3", "User4", "User5"});
        const qint64 total = m_options.calls;
        // Calls fall in [historyStart, untilEnd), the working days of the five history years.
        const qint64 start = m_calendar.historyStart();
        const qint64 span = m_calendar.untilEnd() - start;
        qint64 previous = start - 1;
        m_calls.reserve(size_t(total));
        RowWriter &ins = *writer;
        inBlocks(m_engine, ins, m_options, QStringLiteral("Calls"), total, [&](qint64 i) {
            // Spread evenly over the history, each call later than the one before.
            const qint64 slot = start + qint64((unsigned __int128)span * quint64(i) / quint64(total));
            // Call i gets the slot start + span * i / total, computed in 128 bits so the product
            // cannot overflow, plus up to one slot width: 46,800,000 seconds over a million calls
            // gives width 46, so call 10 falls at start + 468 + below(46).
            const qint64 width = std::max<qint64>(1, span / total);
            qint64 input = slot + qint64(rng.below(quint64(width)));
            // Keeps the inputs rising: a call on or before the previous one moves to one second
            // after it, unless that would reach the end of the history, in which case it takes the
            // previous moment. Inputs therefore never fall.
            if (input <= previous && previous + 1 < m_calendar.untilEnd())
                input = previous + 1;
            input = std::max(input, previous);
            previous = input;

            const int owner = drawStaff(rng);
            // Contacts are drawn uniformly, and the call's organisation is the contact's own.
            const int contact = int(rng.below(m_contacts.size()));
            const Org &org = m_orgs[size_t(m_contacts[size_t(contact)].org)];
            // The older the call, the likelier it is closed; it was resolved some time between
            // its input and the end of the history.
            const qint64 age = m_calendar.untilEnd() - input;
            const bool closed = rng.perMille(closedPerMille(age));
            qint64 resolved = input;
            if (closed) {
                qint64 took = timeToResolve(rng);
                // A call is never resolved after the end of the history: a longer time is replaced
                // by a draw below the call's age.
                if (took >= age)
                    took = qint64(rng.below(quint64(age)));
                resolved = input + took;
            }
            // end is the span the actions spread over: the moment of resolution, or for an open
            // call up to ten working days, cut at the last moment of the history.
            const qint64 end = closed ? resolved
                                      : std::min(m_calendar.untilEnd() - 1, input + 10 * kDaySeconds);

            // Formatted once and used for both InputDate and TimeStamp.
            const QString inputText = m_calendar.text(input);
            ins.set(0, rng.percent(8) ? QVariant(QStringLiteral("REF-%1").arg(digits(rng, 6))) : nullText());
            ins.set(1, m_staff[size_t(owner)].id);
            ins.set(2, org.id);
            ins.set(3, m_contacts[size_t(contact)].id);
            ins.set(4, m_keys.methods.draw(rng));
            ins.set(5, m_keys.callTypes.draw(rng));
            // A closed call gets the Closed status, a resolution and a ResolvedDate; an open one
            // gets an open status and nulls.
            ins.set(6, closed ? QVariant(m_keys.closed) : openStatus(rng));
            ins.set(7, inputText);
            ins.set(8, m_calendar.text(input + dueAfter(rng)));
            ins.set(9, closed ? m_keys.resolutions.draw(rng) : nullKey());
            ins.set(10, closed ? QVariant(m_calendar.text(resolved)) : nullText());
            ins.set(11, inputText);
            // The boiler draw (2%) is the only draw among the arguments, made before any draw
            // inside callNotes.
            ins.set(12, callNotes(rng, rng.perMille(20)));
            // A quarter of calls fill User1–User5 with a product, a version such as "3.7", a
            // serial such as "SNABC12345", an asset tag and a priority, each with its own chance.
            const bool userFields = rng.percent(25);
            ins.set(13, userFields ? QVariant(QLatin1String(rng.pick(kProducts))) : nullText());
            ins.set(14, userFields && rng.percent(60)
                            ? QVariant(QStringLiteral("%1.%2").arg(rng.between(1, 9)).arg(rng.below(10)))
                            : nullText());
            QVariant serial = nullText();
            if (userFields && rng.percent(40)) {
                const QString prefix = QStringLiteral("SN") + letters(rng, 3);
                serial = prefix + digits(rng, 5);
            }
            ins.set(15, serial);
            ins.set(16, userFields && rng.percent(30) ? QVariant(QStringLiteral("AT") + digits(rng, 5))
                                                      : nullText());
            ins.set(17, userFields ? QVariant(QLatin1String(rng.pick(kPriorities))) : nullText());
            m_calls.push_back({0, input, end, owner, contact, closed});
        });
        // Every call row has been flushed by now, so keys() holds one key per call, in row order.
        for (size_t i = 0; i < m_calls.size(); ++i)
            m_calls[i].id = ins.keys()[i];
        m_summary.calls = total;
    }

    // ---- actions ----------------------------------------------------------------------------

    void writeActions()
    {
        // Action counts draw from stream 5 and everything else from stream 6, so each call's count
        // depends only on its position, not on how many draws earlier actions' fields took.
        Rng counts(m_options.seed, 5);
        Rng rng(m_options.seed, 6);
        const qint64 perCall = m_options.actionsPerCall;
        // Exactly calls × actionsPerCall rows, a product check() caps at 2^40.
        const qint64 total = qint64(m_calls.size()) * perCall;
        const auto writer = RowWriter::forTable(m_engine, "tblAction", "ActionID",
                     {"ActionRef", "OwnerID", "InputBy", "OrgID", "ContactID", "MethodID",
                      "TypeID", "StatusID", "DueDate", "ResolvedDate", "InputDate", "Notes",
                      "CallID", "User1", "User2", "User3", "User4", "User5"});

        // The actions of one call at a time: a pair of calls shares 2 * perCall actions, one
        // getting perCall + d and the other perCall - d, so the total is exact and every call
        // has at least one action.
        size_t call = 0;
        std::vector<qint64> moments;
        size_t next = 0;        // the next action of the current call
        // The offset d drawn by the even call of a pair, reused with the opposite sign by the odd
        // call that follows.
        qint64 pairExtra = 0;
        auto startCall = [&] {
            const CallFacts &c = m_calls[call];
            qint64 n = perCall;
            // Example: perCall 3 and d drawn as 2 then negated give the even call 1 action and the
            // next call 5. Since |d| is at most perCall - 1, each call gets at least one. An even
            // call with no partner, the last of an odd count, keeps perCall.
            if (call % 2 == 0) {
                pairExtra = call + 1 < m_calls.size() && perCall > 0
                                ? qint64(counts.below(quint64(perCall))) : 0;
                if (counts.percent(50))
                    pairExtra = -pairExtra;
                n += pairExtra;
            } else {
                n -= pairExtra;
            }
            // Input moments spread over the life of the call, the first a few minutes in.
            const qint64 window = std::max<qint64>(0, c.end - c.input);
            moments.assign(size_t(n), 0);
            // n input moments uniform over [input, end], sorted; the earliest is then replaced by
            // input plus 30 seconds to 10 minutes (cut at the window), and the list is sorted
            // again. Example: input 1000, end 5000, draws 3000, 1200 and 4100, then 400, give
            // 1400, 3000, 4100.
            for (qint64 k = 0; k < n; ++k)
                moments[size_t(k)] = c.input + qint64(rng.below(quint64(window) + 1));
            std::sort(moments.begin(), moments.end());
            if (n > 0)
                moments[0] = c.input + std::min<qint64>(window, rng.between(30, 600));
            std::sort(moments.begin(), moments.end());
            next = 0;
        };

        // The first call's moments are ready before the first row; every later call starts from
        // inside the row function.
        if (!m_calls.empty())
            startCall();
        RowWriter &ins = *writer;
        inBlocks(m_engine, ins, m_options, QStringLiteral("Actions"), total, [&](qint64) {
            // When the current call's moments are used up, the next call starts; a while loop also
            // steps past any call with no moments.
            while (next >= moments.size()) {
                ++call;
                startCall();
            }
            const CallFacts &c = m_calls[call];
            const size_t k = next++;
            // The last action of a call must be resolved by the call's end, and earlier ones by
            // the next action's input.
            const bool last = k + 1 == moments.size();
            const qint64 input = moments[k];
            // Every action of a closed call is closed; in an open call the last action stays open
            // and each earlier one closes 85% of the time.
            const bool closed = c.closed || (!last && rng.percent(85));
            const qint64 resolvedBy = last ? c.end : moments[k + 1];
            // Resolved uniformly between the action's input and that limit, both included.
            const qint64 resolved = input + qint64(rng.below(quint64(resolvedBy - input) + 1));

            // 80% of actions belong to the call's owner and 85% are entered by their own owner;
            // InputBy stores the login, not the key.
            const int owner = rng.percent(80) ? c.owner : drawStaff(rng);
            const int inputBy = rng.percent(85) ? owner : drawStaff(rng);
            // 90% name the call's contact and the rest any contact; OrgID follows the contact
            // chosen.
            const Contact &contact = rng.percent(90) ? m_contacts[size_t(c.contact)]
                                                     : rng.pick(m_contacts);
            ins.set(0, rng.percent(3) ? QVariant(QStringLiteral("A%1").arg(digits(rng, 6))) : nullText());
            ins.set(1, m_staff[size_t(owner)].id);
            ins.set(2, m_staff[size_t(inputBy)].login);
            ins.set(3, m_orgs[size_t(contact.org)].id);
            ins.set(4, contact.id);
            ins.set(5, m_keys.methods.draw(rng));
            ins.set(6, nullKey());   // TypeID: kept by the table, not used by the program
            ins.set(7, closed ? QVariant(m_keys.closed) : openStatus(rng));
            ins.set(8, m_calendar.text(input + dueAfter(rng)));
            ins.set(9, closed ? QVariant(m_calendar.text(resolved)) : nullText());
            ins.set(10, m_calendar.text(input));
            ins.set(11, actionNotes(rng));
            ins.set(12, c.id);
            const bool userFields = rng.percent(15);
            // User1 is a time such as "2:45", with hours from 0 to 3.
            ins.set(13, userFields ? QVariant(QStringLiteral("%1:%2").arg(rng.below(4))
                                                  .arg(QLatin1String(rng.pick(kQuarters))))
                                   : nullText());
            ins.set(14, userFields && rng.percent(50) ? QVariant(m_staff[size_t(owner)].login) : nullText());
            ins.set(15, userFields && rng.percent(30) ? QVariant(QStringLiteral("PN-") + digits(rng, 5))
                                                      : nullText());
            ins.set(16, userFields && rng.percent(30)
                            ? QVariant(QStringLiteral("%1.%2").arg(rng.between(10, 450)).arg(digits(rng, 2)))
                            : nullText());
            ins.set(17, nullText());
        });
        m_summary.actions = total;
    }

    Engine &m_engine;
    const DemoDataOptions &m_options;
    Calendar m_calendar;
    Keys m_keys;
    DemoDataSummary m_summary;
    std::vector<Org> m_orgs;
    std::vector<Staff> m_staff;
    std::vector<Contact> m_contacts;
    std::vector<CallFacts> m_calls;
};

} // namespace

// Each call builds a fresh Generator, so all facts and the page-cache change last only for this
// run.
DemoDataSummary DemoDataGenerator::generate(Engine &engine, const DemoDataOptions &options)
{
    return Generator(engine, options).run();
}
