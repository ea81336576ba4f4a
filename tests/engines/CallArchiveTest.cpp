/*
 * Runs on both engines and tests CallArchive::moveResolvedBefore, which moves calls closed before
 * a day into an archive database. It checks what the archive receives and what the live database
 * keeps, that reruns copy nothing twice, that an interrupted run leaves every call live, and that
 * refusals change nothing. It also checks that a generated history splits correctly at its median
 * day. SetUp builds a small set of calls on both sides of every boundary and records the
 * references expected to move or stay. For SQLite the archive is a file beside the live one; on
 * PostgreSQL it is a second database that archive() makes on first use and ServerArchive drops.
 * archiveBefore passes a progress callback that can throw CutShort at a named step, standing in
 * for an interrupted run.
 */
#include "CallArchive.h"
#include "DatabaseCheck.h"
#include "DemoDataGenerator.h"
#include "EngineFixture.h"
#include "SqlDialect.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <unistd.h>

namespace
{

// Calls resolved before this day move.
const QDate kDay(2024, 3, 1);

// The tables rowCounts compares; the lists, levels, options and reports are included so the tests
// can see whether the archive copies them.
const char *const kTables[] = {"tblValueCategory", "tblValuesList", "tblOrganization",
                               "tblPerson",        "tblCall",       "tblAction",
                               "tblUrgency",       "tblSysParms",   "tblReport"};

// A second database on the test server for the same installation's users, made as
// `vellomar-admin create` makes it with the live one's role prefix; dropped before the live
// database and its roles go.
class ServerArchive
{
public:
    // The archive shares the live database's connection settings except dbname, and its systemDb
    // is the live role prefix, so the same users can open it.
    explicit ServerArchive(TestPostgres &server)
        : m_server(server), m_name(server.databaseName() + QStringLiteral("_archive"))
    {
        PgConnection::Settings s = PgConnection::parse(server.connectionString());
        PgConnection::setValue(s, "dbname", m_name);
        m_info = {QStringLiteral("PostgreSQL"), PgConnection::toString(s), server.prefix()};
        PostgresEngine::createDatabase(m_info, QStringLiteral("Boss"),
                                       TestPostgres::adminPassword());
    }
    ~ServerArchive()
    {
        // The drop goes through the "postgres" database, because a database cannot be dropped over
        // a connection to itself; WITH (FORCE) ends any sessions still open on it.
        try {
            PgConnection::run(m_server.superuser(QStringLiteral("postgres")),
                              QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)")
                                  .arg(SqlDialect::quoteIdentifier(m_name)));
        } catch (const DbError &e) {
            // A failed drop is only warned about, since a destructor must not throw.
            qWarning("Could not drop %s: %s", qPrintable(m_name), qPrintable(e.message()));
        }
    }
    // Not copyable: each copy would try to drop the same database when destroyed.
    ServerArchive(const ServerArchive &) = delete;
    ServerArchive &operator=(const ServerArchive &) = delete;
    QString name() const { return m_name; }
    ConnectionInfo info() const { return m_info; }

private:
    // Must outlive this object, which is why the fixture keeps it in a member destroyed before the
    // base EngineTest's members.
    TestPostgres &m_server;
    QString m_name;
    ConnectionInfo m_info;
};

// Stands for a run stopped by a power cut or a kill at one of its steps.
struct CutShort
{
};

class CallArchiveTest : public EngineTest
{
protected:
    // The archive `into` names: a file beside the live one, or a database on the same server.
    QString archive()
    {
        // SQLite names a file; the server case returns a database name instead.
        if (!isPostgres())
            return m_store->path(QStringLiteral("archive.vdb"));
        if (!m_serverArchive)
            m_serverArchive.emplace(*m_store->server());
        return m_serverArchive->name();
    }
    std::unique_ptr<Engine> openArchive()
    {
        // Called only for its side effect of making the server database on first use.
        archive(); // on a server, made on first use
        const ConnectionInfo where = isPostgres()
            ? m_serverArchive->info()
            : ConnectionInfo{QStringLiteral("SQLite"), archive(), info().systemDb};
        auto engine = Engine::forProvider(where.provider);
        // Archive mode is what the tests later expect to report isReadOnly().
        engine->open(where, QStringLiteral("Boss"), adminPassword(), Engine::Mode::Archive);
        return engine;
    }
    CallArchive::Moved archiveBefore(const QDate &day, const QString &cutAt = {})
    {
        // With an empty cutAt the callback never throws; with "Deleting" it throws at the first
        // step whose name starts with "Deleting".
        return CallArchive::moveResolvedBefore(*e, day, archive(), [&](const QString &step) {
            if (!cutAt.isEmpty() && step.startsWith(cutAt))
                throw CutShort{};
        });
    }
    // On a server the archive database exists as soon as openArchive() or archive() has made it,
    // so only the file case needs checking.
    bool archiveExists() { return isPostgres() || QFile::exists(archive()); }

    // One count(*) per table in kTables, keyed by table name.
    static QMap<QString, qint64> rowCounts(Engine &engine)
    {
        QMap<QString, qint64> out;
        for (const char *t : kTables)
            out[QLatin1String(t)] =
                scalarOf(engine, QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(t)))
                    .toLongLong();
        return out;
    }
    // Returns the first column of every row, as text, in the query's order.
    static QStringList texts(Engine &engine, const QString &jet)
    {
        QStringList out;
        QSqlQuery q = engine.select(jet);
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

    // Every call is owned by Sam and logged at 9:00 on 2023-01-02; a contact of 0 is stored as
    // NULL.
    int addCall(const QString &ref, int org, int contact, int status, const QVariant &resolved)
    {
        e->execute(
            QStringLiteral(
                "INSERT INTO tblCall (CallRef, OwnerID, OrgID, ContactID, StatusID, "
                "InputDate, ResolvedDate, Notes) VALUES (:r, :w, :o, :c, :s, :i, :d, 'as logged')"),
            {{QStringLiteral("r"), ref},
             {QStringLiteral("w"), sam},
             {QStringLiteral("o"), org},
             {QStringLiteral("c"), contact ? QVariant(contact) : QVariant()},
             {QStringLiteral("s"), status},
             {QStringLiteral("i"), QDateTime(QDate(2023, 1, 2), QTime(9, 0))},
             {QStringLiteral("d"), resolved}});
        // Takes the highest CallID as the new call's key, which holds only while keys grow with
        // each insert.
        return scalar(QStringLiteral("SELECT max(CallID) FROM tblCall")).toInt();
    }
    // Every action carries the Closed status; a contact of 0 is stored as NULL.
    void addAction(int call, const QString &ref, int org, int contact)
    {
        e->execute(
            QStringLiteral("INSERT INTO tblAction (ActionRef, CallID, OwnerID, OrgID, ContactID, "
                           "StatusID) VALUES (:r, :call, :w, :o, :c, :s)"),
            {{QStringLiteral("r"), ref},
             {QStringLiteral("call"), call},
             {QStringLiteral("w"), sam},
             {QStringLiteral("o"), org},
             {QStringLiteral("c"), contact ? QVariant(contact) : QVariant()},
             {QStringLiteral("s"), closed}});
    }

    // Calls on both sides of every line between moving and staying. A call moves with its
    // actions, and takes along the organisations and people it or its actions name, and the
    // organisation of each such person: "Bolt" only through an action, "Crane" only through the
    // call's contact, "Help Desk" through the owner. "Dune" and its contact are named only by
    // calls that stay.
    void SetUp() override
    {
        EngineTest::SetUp();
        // EngineTest::SetUp may have skipped the test, for example when no server is available.
        if (IsSkipped())
            return;
        closed = valueId(QStringLiteral("Status"), QStringLiteral("Closed"));
        const int open = valueId(QStringLiteral("Status"), QStringLiteral("Open"));
        // Adds a value also named Closed in category 3, which the next line finds under "Call
        // Type"; a call whose StatusID points at it has the word but not the Closed status, so it
        // must stay.
        e->execute(QStringLiteral("INSERT INTO tblValuesList (ValueCategoryID, Description) VALUES "
                                  "(3, 'Closed')"));
        const int closedType = valueId(QStringLiteral("Call Type"), QStringLiteral("Closed"));

        const int helpDesk = addOrg(QStringLiteral("Help Desk"));
        sam = addPerson(helpDesk, QStringLiteral("Sam"), QStringLiteral("Staff"));
        const int acme = addOrg(QStringLiteral("Acme"));
        const int bolt = addOrg(QStringLiteral("Bolt"));
        const int crane = addOrg(QStringLiteral("Crane"));
        const int dune = addOrg(QStringLiteral("Dune"));
        // Each person belongs to the organisation of the same name, so moving a person also needs
        // that organisation.
        const int bea = addPerson(bolt, QStringLiteral("Bea"), QStringLiteral("Bolt"));
        const int cy = addPerson(crane, QStringLiteral("Cy"), QStringLiteral("Crane"));
        const int di = addPerson(dune, QStringLiteral("Di"), QStringLiteral("Dune"));

        struct Case
        {
            const char *ref; // says why it moves or stays (an action adds " 1")
            int status;
            QVariant resolved;
            bool moves;
        };
        // The cut is strictly before kDay: a call resolved one millisecond before midnight moves,
        // while one resolved at midnight on kDay stays. Reopened, unresolved, and "Closed type"
        // calls stay whatever their date.
        const Case cases[] = {
            {"moves: long ago", closed, QDateTime(QDate(2023, 6, 1), QTime(10, 0)), true},
            {"moves: last moment", closed, QDateTime(kDay.addDays(-1), QTime(23, 59, 59, 999)),
             true},
            {"stays: on the day", closed, QDateTime(kDay, QTime(0, 0)), false},
            {"stays: later", closed, QDateTime(QDate(2024, 5, 1), QTime(8, 0)), false},
            {"stays: reopened", open, QDateTime(QDate(2023, 6, 1), QTime(10, 0)), false},
            {"stays: unresolved", closed, QVariant(QMetaType::fromType<QDateTime>()), false},
            {"stays: Closed type", closedType, QDateTime(QDate(2023, 6, 1), QTime(10, 0)), false},
        };
        for (const Case &c : cases) {
            const QString ref = QString::fromLatin1(c.ref);
            if (c.moves) {
                const int call =
                    addCall(ref, acme, movedCalls.isEmpty() ? cy : 0, c.status, c.resolved);
                addAction(call, ref + QStringLiteral(" 1"), acme, 0);
                movedActions << ref + QStringLiteral(" 1");
                // The first moving call also gets an action naming Bolt and Bea. That makes 2
                // calls and 3 actions; the organisations are Acme, Bolt, Crane and Help Desk (4),
                // and the people are Bea, Cy and Sam (3).
                if (movedCalls.isEmpty()) {
                    addAction(call, ref + QStringLiteral(" 2"), bolt, bea);
                    movedActions << ref + QStringLiteral(" 2");
                }
                movedCalls << ref;
            } else {
                // Staying calls and their actions name only Dune and Di, so neither may appear in
                // the archive.
                addAction(addCall(ref, dune, di, c.status, c.resolved), ref + QStringLiteral(" 1"),
                          dune, di);
                stayingCalls << ref;
            }
        }
        // Sorted so they can be compared with results read back with ORDER BY.
        movedCalls.sort();
        movedActions.sort();
        stayingCalls.sort();
    }

    // Sam's PersonID, filled in by SetUp.
    int sam = 0;
    // The ValueID of the Closed status.
    int closed = 0;
    QStringList movedCalls, movedActions, stayingCalls;
    // Being a member of the derived fixture, it is destroyed before the base class's members, so
    // the archive database goes first.
    std::optional<ServerArchive> m_serverArchive; // goes before the live database
};

const QString kCallRefs = QStringLiteral("SELECT CallRef FROM tblCall ORDER BY CallRef");
const QString kActionRefs = QStringLiteral("SELECT ActionRef FROM tblAction ORDER BY ActionRef");

TEST_P(CallArchiveTest, MovesTheCallsClosedBeforeTheDayWithWhatTheyReferTo)
{
    const QMap<QString, qint64> before = rowCounts(*e);
    const CallArchive::Moved moved = archiveBefore(kDay);

    EXPECT_EQ(texts(*e, kCallRefs), stayingCalls);
    // The 3 actions of the 2 moving calls leave the live database.
    EXPECT_EQ(rowCounts(*e)[QStringLiteral("tblAction")], before[QStringLiteral("tblAction")] - 3);
    auto archived = openArchive();
    EXPECT_EQ(texts(*archived, kCallRefs), movedCalls);
    EXPECT_EQ(texts(*archived, kActionRefs), movedActions);
    EXPECT_EQ(texts(*archived,
                    QStringLiteral("SELECT OrganizationName FROM tblOrganization ORDER BY "
                                   "OrganizationName")),
              (QStringList{QStringLiteral("Acme"), QStringLiteral("Bolt"), QStringLiteral("Crane"),
                           QStringLiteral("Help Desk")}));
    EXPECT_EQ(
        texts(*archived, QStringLiteral("SELECT FirstName FROM tblPerson ORDER BY FirstName")),
        (QStringList{QStringLiteral("Bea"), QStringLiteral("Cy"), QStringLiteral("Sam")}));

    // The live database keeps everything else; what the archive holds of the lists, levels,
    // options and reports is the live database's.
    const QMap<QString, qint64> live = rowCounts(*e), inArchive = rowCounts(*archived);
    // Calls and actions are split between the two databases; the other tables other than
    // organisations and people must hold in the archive exactly what the live database holds.
    for (const char *t : kTables) {
        const QString table = QLatin1String(t);
        const bool moving =
            table == QLatin1String("tblCall") || table == QLatin1String("tblAction");
        const bool needed =
            table == QLatin1String("tblOrganization") || table == QLatin1String("tblPerson");
        EXPECT_EQ(live[table] + (moving ? inArchive[table] : 0), before[table]) << t;
        if (!moving && !needed) {
            EXPECT_EQ(inArchive[table], before[table]) << t;
        }
    }

    EXPECT_EQ(moved.calls, 2);
    EXPECT_EQ(moved.actions, 3);
    // 4 and 3 are the organisations and people counted in SetUp's comments.
    EXPECT_EQ(moved.organisations, 4);
    EXPECT_EQ(moved.people, 3);
    // A new file gets every list; a server's archive was made with the seed rows and lacks only
    // the value added since.
    EXPECT_EQ(moved.values, isPostgres() ? 1 : before[QStringLiteral("tblValuesList")]);
    // On a server the archive was created with these rows already, so nothing else is copied
    // there.
    EXPECT_EQ(moved.otherRows, isPostgres() ? 0 : 12 + 5 + 1 + 10);
    EXPECT_TRUE(CallArchive::describe(moved, archive())
                    .startsWith(QLatin1String("Moved 2 calls and 3 actions")));
}

// View Archive opens it read-only with the live users, the windows' statements read the calls
// with their names, and it passes every check the live database would.
TEST_P(CallArchiveTest, TheArchiveOpensAsViewArchiveOpensIt)
{
    archiveBefore(kDay);
    auto archived = openArchive();
    // Opened in Archive mode, the archive refuses changes.
    EXPECT_TRUE(archived->isReadOnly());
    EXPECT_EQ(DatabaseCheck::problems(*archived), QStringList{});
    // An Access-style query, joined with + and nested parentheses, exactly as the windows write
    // them.
    EXPECT_EQ(
        texts(*archived,
              QStringLiteral("SELECT tblCall.CallRef + ' | ' + tblOrganization.OrganizationName + "
                             "' | ' + StatusValue.Description + ' | ' + Owner.FirstName "
                             "FROM ((tblCall INNER JOIN tblOrganization ON tblCall.OrgID = "
                             "tblOrganization.OrgID) INNER JOIN tblValuesList AS StatusValue ON "
                             "tblCall.StatusID = StatusValue.ValueID) INNER JOIN tblPerson AS "
                             "Owner ON tblCall.OwnerID = Owner.PersonID ORDER BY tblCall.CallRef")),
        (QStringList{QStringLiteral("moves: last moment | Acme | Closed | Sam"),
                     QStringLiteral("moves: long ago | Acme | Closed | Sam")}));
    QSqlQuery live = archived->select(archived->savedQuerySql(QStringLiteral("QryLiveCallsByUser")),
                                      {{QStringLiteral("prmPersonID"), sam}});
    // The saved live-calls query finds nothing, because every archived call is closed.
    EXPECT_FALSE(live.next()); // every archived call is closed
}

// Rows keep their keys: a later run adds its calls and copies only what the archive lacks,
// leaving the rows it has as they are.
TEST_P(CallArchiveTest, ALaterRunAddsWithoutCopyingAnythingTwice)
{
    const QMap<QString, qint64> before = rowCounts(*e);
    // Cut at 2024-01-01, only "moves: long ago" (resolved 2023-06-01) moves, together with Cy,
    // Bolt and Bea; "moves: last moment" (2024-02-29) stays.
    const CallArchive::Moved first = archiveBefore(QDate(2024, 1, 1));
    EXPECT_EQ(first.calls, 1);
    // The rename happens between the runs, so the second run meets an organisation the archive
    // already has.
    e->execute(QStringLiteral("UPDATE tblOrganization SET OrganizationName = 'Acme Ltd' WHERE "
                              "OrganizationName = 'Acme'"));

    const CallArchive::Moved second = archiveBefore(kDay);
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(second.actions, 1);
    // Everything the second call names is already in the archive, so nothing besides the call and
    // its action is copied.
    EXPECT_EQ(second.organisations + second.people + second.values + second.otherRows, 0);
    auto archived = openArchive();
    EXPECT_EQ(texts(*archived, kCallRefs), movedCalls);
    EXPECT_EQ(texts(*archived, kActionRefs), movedActions);
    // The archive keeps the name it was first given; the later rename in the live database does
    // not reach it.
    EXPECT_EQ(scalarOf(*archived,
                       QStringLiteral("SELECT OrganizationName FROM tblOrganization INNER "
                                      "JOIN tblCall ON tblCall.OrgID = tblOrganization.OrgID "
                                      "GROUP BY OrganizationName")),
              QStringLiteral("Acme"));
    const QMap<QString, qint64> live = rowCounts(*e), inArchive = rowCounts(*archived);
    for (const char *t : {"tblCall", "tblAction"})
        EXPECT_EQ(live[QLatin1String(t)] + inArchive[QLatin1String(t)], before[QLatin1String(t)])
            << t;
    EXPECT_EQ(inArchive[QStringLiteral("tblOrganization")], 4);
    EXPECT_EQ(inArchive[QStringLiteral("tblSysParms")], 1);
    EXPECT_EQ(inArchive[QStringLiteral("tblValuesList")], before[QStringLiteral("tblValuesList")]);
}

// A run stopped at any step leaves every call in the live database; stopped after the archive
// was written, it leaves the copies there, and the next run completes it with the calls as the
// live database has them by then.
TEST_P(CallArchiveTest, ARunCutShortLeavesEveryCallLiveAndTheNextCompletesIt)
{
    const QMap<QString, qint64> before = rowCounts(*e);
    const struct
    {
        const char *step;
        qint64 callsArchived;
    } cuts[] = {{"Copying", 0}, {"Checking", 0}, {"Deleting", 2}};
    // Cut at Copying or Checking, the archive holds no calls; cut at Deleting, it already holds
    // both copies. In every case the live counts are unchanged.
    for (const auto &cut : cuts) {
        SCOPED_TRACE(cut.step);
        EXPECT_THROW(archiveBefore(kDay, QString::fromLatin1(cut.step)), CutShort);
        EXPECT_EQ(rowCounts(*e), before);
        // On SQLite the file may not exist yet after an early cut, which counts as 0 calls.
        EXPECT_EQ(archiveExists() ? rowCounts(*openArchive())[QStringLiteral("tblCall")] : 0,
                  cut.callsArchived);
    }

    // An edit made after the interrupted runs: the next run must carry it into the archive's
    // existing copy.
    e->execute(QStringLiteral("UPDATE tblCall SET Notes = 'edited since' WHERE CallRef = :r"),
               {{QStringLiteral("r"), movedCalls.first()}});
    const CallArchive::Moved moved = archiveBefore(kDay);
    EXPECT_EQ(moved.calls, 2);
    EXPECT_EQ(moved.actions, 3);
    EXPECT_EQ(texts(*e, kCallRefs), stayingCalls);
    auto archived = openArchive();
    EXPECT_EQ(texts(*archived, kCallRefs), movedCalls);
    EXPECT_EQ(texts(*archived, kActionRefs), movedActions);
    // By CallRef, "moves: last moment" (the edited one) sorts before "moves: long ago".
    EXPECT_EQ(texts(*archived, QStringLiteral("SELECT Notes FROM tblCall ORDER BY CallRef")),
              (QStringList{QStringLiteral("edited since"), QStringLiteral("as logged")}));
    EXPECT_EQ(DatabaseCheck::problems(*archived), QStringList{});
}

// A folder nobody may write to, as long as it lives: root writes through permissions, so as root
// the folder is made immutable instead.
class LockedPath
{
public:
    explicit LockedPath(const QString &path) : m_path(path)
    {
        // As root, chattr +i makes the folder immutable; otherwise the owner keeps only read and
        // execute. If either step fails, m_locked stays false and the test skips the case.
        m_locked = ::geteuid() == 0
            ? QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0
            : QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    ~LockedPath()
    {
        // Undone in the destructor so the temporary folder can be removed afterwards.
        if (m_locked && ::geteuid() == 0)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
        else if (m_locked)
            QFile::setPermissions(
                m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    LockedPath(const LockedPath &) = delete;
    LockedPath &operator=(const LockedPath &) = delete;
    bool locked() const { return m_locked; }

private:
    QString m_path;
    bool m_locked = false;
};

// Each refusal says why, and leaves the live database and the place named as archive as they
// were.
TEST_P(CallArchiveTest, RefusesWithoutChangingAnything)
{
    // Manny is a CallManagers member, not a CallAdmins member, so the first case must be refused.
    m_store->addUser(QStringLiteral("Manny"), QStringLiteral("Manny-pass1"),
                     {QStringLiteral("CallManagers")});
    // A database name on the server, or the live file's path for SQLite.
    const QString liveDatabase =
        isPostgres() ? m_store->server()->databaseName() : info().dataSource;
    std::optional<LockedPath> locked;

    // A file, or a database on the server, as it stands; "" when there is none.
    const auto stateOf = [&](const QString &into) -> QByteArray {
        // For a file, the SHA-1 of its bytes, or an empty array when no file exists.
        if (!isPostgres())
            return QFile::exists(into) ? [&] {
                QFile f(into);
                f.open(QIODevice::ReadOnly);
                return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
            }() : QByteArray();
        // On a server only the archive database is compared, by its row counts; the other names
        // either do not exist or have no tables.
        if (into != archive())
            return {};
        QString counts;
        for (const qint64 n : rowCounts(*openArchive()))
            counts += QString::number(n) + u' ';
        return counts.toUtf8();
    };
    // An archive of the first layout, as an older program made it.
    const auto olderArchive = [&] {
        // A run with a day long past moves no calls but makes the archive, whose version is then
        // set back to 1.
        archiveBefore(QDate(2000, 1, 1));
        if (isPostgres()) {
            PgConnection::run(m_store->server()->superuser(archive()),
                              QStringLiteral("UPDATE vellomarschema SET version = 1"));
        } else {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("older"));
            db.setDatabaseName(archive());
            db.open();
            SqlExec::run(db, QStringLiteral("PRAGMA user_version = 1"));
            db.close();
            // The handle is reset before removeConnection, which must not find the connection
            // still in use.
            db = QSqlDatabase();
            SqlExec::removeConnection(QStringLiteral("older"));
        }
        return archive();
    };

    struct Case
    {
        const char *what;
        std::function<QString()> into; // "" where the case does not apply to the engine
        const char *said;
        QDate day = kDay;
        // Left empty, the case runs as the fixture's live engine e.
        std::function<std::unique_ptr<Engine>()> as = {};
    };
    const Case cases[] = {
        {"a member of CallManagers", [&] { return archive(); },
         "Only members of CallAdmins may archive calls", kDay,
         [&] { return open(QStringLiteral("Manny"), QStringLiteral("Manny-pass1")); }},
        {"a connection open read-only", [&] { return archive(); }, "open read-only", kDay,
         [&] { return open(QStringLiteral("Boss"), std::nullopt, Engine::Mode::ReadOnly); }},
        {"no day", [&] { return archive(); }, "valid date", QDate()},
        {"the live database itself", [&] { return liveDatabase; }, "is the live database itself"},
        {"a file that is not a database",
         [&] {
             if (isPostgres())
                 return QString();
             QFile f(m_store->path(QStringLiteral("notes.txt")));
             f.open(QIODevice::WriteOnly);
             f.write("Calls to chase up on Monday.\n");
             return f.fileName();
         },
         "is not a Vellomar database"},
        {"a database without the tables",
         [&] {
             if (!isPostgres())
                 return QString();
             // A database with no tables at all; it is dropped at the end of the test.
             const QString name = m_store->server()->databaseName() + QStringLiteral("_bare");
             PgConnection::run(m_store->server()->superuser(QStringLiteral("postgres")),
                               QStringLiteral("CREATE DATABASE %1").arg(name));
             return name;
         },
         "is not a Vellomar database"},
        {"a database the server does not have",
         [&] {
             return isPostgres() ? m_store->server()->databaseName() + QStringLiteral("_none")
                                 : QString();
         },
         "There is no database"},
        {"a folder nobody may write to",
         [&] {
             if (isPostgres())
                 return QString();
             QDir(m_store->path(QString())).mkdir(QStringLiteral("cd"));
             // Kept in a variable outside the loop, so the folder stays locked until the test
             // ends.
             locked.emplace(m_store->path(QStringLiteral("cd")));
             return locked->locked() ? m_store->path(QStringLiteral("cd/archive.vdb")) : QString();
         },
         "Cannot make the archive"},
        {"an archive of another layout", olderArchive, "has another layout"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString into = c.into();
        // A case that does not apply to this engine returns an empty name and is skipped.
        if (into.isEmpty())
            continue;
        const QMap<QString, qint64> live = rowCounts(*e);
        const QByteArray placeBefore = stateOf(into);
        auto as = c.as ? c.as() : nullptr;
        // Each case must fail with its own text, and then both the live counts and the target's
        // state must match what they were before.
        EXPECT_DB_ERROR(CallArchive::moveResolvedBefore(as ? *as : *e, c.day, into),
                        QString::fromLatin1(c.said));
        EXPECT_EQ(rowCounts(*e), live);
        EXPECT_EQ(stateOf(into), placeBefore);
    }
    // The bare database is not removed by the fixture, so it is dropped here.
    if (isPostgres())
        PgConnection::run(m_store->server()->superuser(QStringLiteral("postgres")),
                          QStringLiteral("DROP DATABASE IF EXISTS %1_bare")
                              .arg(m_store->server()->databaseName()));
}

// On a believable history (where rows come in no tidy order), exactly the closed calls
// resolved before the median day move, with exactly their actions, and both databases pass
// their checks afterwards.
TEST_P(CallArchiveTest, SplitsARealisticHistoryAtItsMedianDay)
{
    DemoDataOptions o;
    o.orgs = 20;
    o.people = 80;
    o.calls = 800;
    o.actionsPerCall = 2;
    // A fixed seed for the generated history.
    o.seed = 11;
    o.until = QDate(2026, 6, 30);
    DemoDataGenerator::generate(*e, o);
    const QVariantMap closedStatus{{QStringLiteral("s"), closed}};
    const QStringList resolved = [&] {
        QStringList out;
        QSqlQuery q =
            e->select(QStringLiteral("SELECT ResolvedDate FROM tblCall WHERE StatusID = :s "
                                     "AND ResolvedDate IS NOT NULL ORDER BY ResolvedDate"),
                      closedStatus);
        while (q.next())
            out << q.value(0).toString().left(10);
        return out;
    }();
    // At least 100 resolved calls, so the median falls inside a real spread.
    ASSERT_GT(resolved.size(), 100);
    // With 301 dates, for example, index 150 is taken as the median.
    const QDate median = QDate::fromString(resolved.at(resolved.size() / 2), Qt::ISODate);
    QVariantMap params = closedStatus;
    // Midnight of the median day, matching the strictly-before rule the archive applies.
    params[QStringLiteral("d")] = QDateTime(median, QTime(0, 0));
    const auto ids = [](Engine &engine, const QString &jet, const QVariantMap &p = {}) {
        QStringList out;
        QSqlQuery q = engine.select(jet, p);
        while (q.next())
            out << q.value(0).toString();
        return out;
    };
    // The expected calls and actions are found with the same rule, written independently of
    // CallArchive.
    const QStringList moving =
        ids(*e,
            QStringLiteral("SELECT CallID FROM tblCall WHERE StatusID = :s AND "
                           "ResolvedDate < :d ORDER BY CallID"),
            params);
    const QStringList movingActions =
        ids(*e,
            QStringLiteral("SELECT ActionID FROM tblAction WHERE CallID IN (SELECT CallID FROM "
                           "tblCall WHERE StatusID = :s AND ResolvedDate < :d) ORDER BY ActionID"),
            params);
    const QMap<QString, qint64> before = rowCounts(*e);
    // Whatever the generated data already fails must still fail afterwards, and nothing more; the
    // archive must pass clean.
    const QStringList liveProblems = DatabaseCheck::problems(*e);

    const CallArchive::Moved moved = archiveBefore(median);
    EXPECT_EQ(moved.calls, moving.size());
    EXPECT_EQ(moved.actions, movingActions.size());
    auto archived = openArchive();
    EXPECT_EQ(ids(*archived, QStringLiteral("SELECT CallID FROM tblCall ORDER BY CallID")), moving);
    EXPECT_EQ(ids(*archived, QStringLiteral("SELECT ActionID FROM tblAction ORDER BY ActionID")),
              movingActions);
    EXPECT_EQ(rowCounts(*e)[QStringLiteral("tblCall")] + moving.size(),
              before[QStringLiteral("tblCall")]);
    EXPECT_EQ(rowCounts(*e)[QStringLiteral("tblAction")] + movingActions.size(),
              before[QStringLiteral("tblAction")]);
    EXPECT_EQ(DatabaseCheck::problems(*archived), QStringList{});
    EXPECT_EQ(DatabaseCheck::problems(*e), liveProblems);
}

// Every test in CallArchiveTest runs once for each engine.
INSTANTIATE_FOR_BOTH_ENGINES(CallArchiveTest);

} // namespace
