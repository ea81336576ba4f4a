// Workstations logging calls at the same time on one PostgreSQL server.
//
//   pg_load_bench run   --server CONNINFO [--role-prefix P] --user NAME
//                       [--clients 20] [--calls 500] [--actions 2]
//   pg_load_bench check --server CONNINFO [--role-prefix P] --user NAME
//                       [--clients 20] [--calls 500] [--actions 2]
//
// "run" adds an organisation and a contact for the bench, starts one client process per
// workstation, lets them all log in and load what follows a login, then starts them together.
// Each client logs its calls the way the call editor does (a new row of the shared calls
// dataset, the editor's defaults and input time, a post that re-queries the calls and finds the
// new one again) and gives each call its actions the way the action editor does. After every
// post it checks that the row it stands on is its own. When all are done, "run" checks the
// stored rows as "check" does and prints the figures.
//
// Every call carries CallRef "LBcc-ssss" (client, sequence) and Notes naming both; every action
// ActionRef "LBcc-ssss-a" and Notes likewise. The check expects exactly clients x calls calls
// and clients x calls x actions actions in the database, each once, each action on the call of
// its own reference; the database must hold no calls before the run.
//
// The password comes from VELLOMAR_PASSWORD. Exit code 0 when nothing was lost, duplicated or
// found on another's row, 1 otherwise, 2 for bad usage.
#include "BenchCommandLine.h"
#include "Clock.h"
#include "DatabaseConnection.h"
#include "LinkFile.h"
#include "LoadedConstants.h"
#include "PostgresEngine.h"
#include "SystemParameters.h"
#include "TDataModule1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

QString S(const char *text) { return QString::fromUtf8(text); }

// How many workstations, calls each and actions per call.
struct LoadShape
{
    int clients = 20;
    int calls = 500;
    int actions = 2;

    static LoadShape from(const BenchArgs &args)
    {
        LoadShape s;
        s.clients = args.value(S("--clients"), S("20")).toInt();
        s.calls = args.value(S("--calls"), S("500")).toInt();
        s.actions = args.value(S("--actions"), S("2")).toInt();
        if (s.clients < 1 || s.clients > 99 || s.calls < 1 || s.calls > 9999 || s.actions < 0 ||
            s.actions > 9)
            throw DbError(S("--clients must be 1 to 99, --calls 1 to 9999, --actions 0 to 9."),
                          DbError::Kind::Usage);
        return s;
    }
};

// The texts that tell whose row a row is.
namespace Ident {

QString callRef(int client, int seq)
{
    return QStringLiteral("LB%1-%2").arg(client, 2, 10, QLatin1Char('0')).arg(seq, 4, 10, QLatin1Char('0'));
}

QString callNotes(int client, int seq)
{
    return QStringLiteral("Load bench: client %1, call %2").arg(client).arg(seq);
}

QString actionRef(int client, int seq, int action)
{
    return callRef(client, seq) + u'-' + QString::number(action);
}

QString actionNotes(int client, int seq, int action)
{
    return callNotes(client, seq) + QStringLiteral(", action %1").arg(action);
}

} // namespace Ident

void openServer(PostgresEngine &engine, const BenchArgs &args)
{
    engine.open({QString::fromLatin1(LinkFile::kPostgresProvider), args.value(S("--server")),
                 args.value(S("--role-prefix"))},
                args.value(S("--user")), qEnvironmentVariable("VELLOMAR_PASSWORD"));
}

int singleInt(Engine &engine, const QString &sql, const QVariantMap &params = {})
{
    QSqlQuery q = engine.select(sql, params);
    return q.next() ? q.value(0).toInt() : -1;
}

// ------------------------------------------------------------------------------ one workstation

// A workstation after its login: the shared data module with its datasets open, the constants
// and the site options loaded, the bench organisation current. Logs calls and actions through
// the shared datasets as the two editors do.
class Workstation
{
public:
    Workstation(const BenchArgs &args, int client) : m_client(client), m_user(args.value(S("--user")))
    {
        openServer(m_engine, args);
        m_dm = std::make_unique<TDataModule1>(&m_engine);
        LoadDBConstants(*m_dm->ValueCategoryADOTable, *m_dm->ValueListADOTable,
                        *m_dm->ValuesListOrgTypeADOQuery, m_constants);
        ConnectAll(m_dm->datasetsInOrder());
        ReadSystemParameters(*m_dm->ADOQuery1, m_parameters);
        const int org = args.value(S("--org")).toInt();
        if (!m_dm->OrgADOQuery->locate(S("OrgId"), org))
            throw DbError(QStringLiteral("The organisation %1 is not listed.").arg(org));
        m_contact = args.value(S("--contact")).toInt();
    }

    // What "Calls" and "&Done" do in the call editor; the time of the post (a failed one throws
    // DbError). A row found again that is not this call is told to `mismatch`.
    qint64 logCall(int seq, const std::function<void(const QString &)> &mismatch)
    {
        Dataset &call = calls();
        call.insert();   // the current organisation's
        const QDateTime input = stampInputTime();
        setDefault(call, "StatusID", m_constants.DefaultStatusID);
        setDefault(call, "TypeID", m_constants.DefaultCallTypeID);
        setDefault(call, "MethodID", m_constants.DefaultCallMethodID);
        call.field(S("InputDate")).setValue(input);
        call.field(S("TimeStamp")).setValue(input);
        call.field(S("DueDate")).setValue(dueDate());
        call.field(S("ContactID")).setValue(m_contact);
        call.field(S("CallRef")).setValue(Ident::callRef(m_client, seq));
        call.field(S("Notes")).setValue(Ident::callNotes(m_client, seq));
        const qint64 ns = timedPost(call);
        const QString ref = call.isEmpty() ? QString() : call.field(S("CallRef")).asString();
        if (ref != Ident::callRef(m_client, seq) ||
            call.field(S("Notes")).asString() != Ident::callNotes(m_client, seq))
            mismatch(QStringLiteral("call %1 found again as CallID %2 (%3)")
                         .arg(Ident::callRef(m_client, seq), currentKey(call, "CallID"), ref));
        return ns;
    }

    // What "Actions" and "&Done" do in the action editor, on the current call.
    qint64 logAction(int seq, int action, const std::function<void(const QString &)> &mismatch)
    {
        Dataset &call = calls();
        Dataset &act = actions();
        act.insert();   // the current call's
        setDefault(act, "StatusID", m_constants.DefaultStatusID);
        setDefault(act, "MethodID", m_constants.DefaultCallMethodID);
        for (const char *name : {"OwnerID", "OrgID", "CallID", "ContactID"})
            act.field(QLatin1String(name)).setValue(call.field(QLatin1String(name)).value());
        act.field(S("InputBy")).setValue(m_user);
        act.field(S("InputDate")).setValue(stampInputTime());
        act.field(S("DueDate")).setValue(dueDate());
        act.field(S("ActionRef")).setValue(Ident::actionRef(m_client, seq, action));
        act.field(S("Notes")).setValue(Ident::actionNotes(m_client, seq, action));
        const QString callId = currentKey(call, "CallID");
        const qint64 ns = timedPost(act);
        const QString ref = act.isEmpty() ? QString() : act.field(S("ActionRef")).asString();
        if (ref != Ident::actionRef(m_client, seq, action) ||
            act.field(S("Notes")).asString() != Ident::actionNotes(m_client, seq, action) ||
            currentKey(act, "CallID") != callId)
            mismatch(QStringLiteral("action %1 found again as ActionID %2 (%3) of CallID %4")
                         .arg(Ident::actionRef(m_client, seq, action), currentKey(act, "ActionID"),
                              ref, currentKey(act, "CallID")));
        return ns;
    }

    // Drops a row left half-entered by a failed post, as "&Cancel" would.
    void cancelPending()
    {
        for (Dataset *d : {&actions(), &calls()})
            if (d->isEditing())
                d->cancel();
    }

private:
    Dataset &calls() const { return *m_dm->CallsByOrgIDADOQuery; }
    Dataset &actions() const { return *m_dm->ActionsByCallIDADOQuery; }

    static void setDefault(Dataset &d, const char *field, int value)
    {
        if (value != -1)
            d.field(QLatin1String(field)).setValue(value);
    }

    static QString currentKey(const Dataset &d, const char *field)
    {
        return d.isEmpty() ? S("none") : d.field(QLatin1String(field)).value().toString();
    }

    // The editors' input time: now in whole seconds, also the module's LastInputTime.
    QDateTime stampInputTime()
    {
        const QDateTime now = Clock::now();
        const QDateTime input = now.addMSecs(-now.time().msec());
        m_dm->setLastInputTime(input);
        return input;
    }

    // What the date-time panel proposes for a new row.
    QDateTime dueDate() const
    {
        const double days = m_parameters.DueDateDuration;
        const double whole = std::floor(days);
        return Clock::now().addDays(qint64(whole)).addMSecs(std::llround((days - whole) * 86400000.0));
    }

    static qint64 timedPost(Dataset &d)
    {
        QElapsedTimer t;
        t.start();
        d.post();   // the data module re-queries and finds the new row again
        return t.nsecsElapsed();
    }

    int m_client;
    QString m_user;
    PostgresEngine m_engine;
    std::unique_ptr<TDataModule1> m_dm;
    LoadedConstants m_constants;
    SystemParameters m_parameters;
    int m_contact = 0;
};

// A client process: logs in, says "ready", waits for "go" on its input, logs its calls and
// writes one line per post time ("call NS", "action NS"), per row found again that was not its
// own ("mismatch TEXT") and per failed post ("error TEXT"), then "done".
int runClient(const BenchArgs &args)
{
    const LoadShape shape = LoadShape::from(args);
    const int client = args.value(S("--client")).toInt();
    Workstation station(args, client);
    std::printf("ready\n");
    std::fflush(stdout);
    std::string line;
    if (!std::getline(std::cin, line) || line != "go")
        return 1;

    std::vector<std::string> out;
    out.reserve(size_t(shape.calls) * size_t(shape.actions + 1) + 16);
    auto note = [&](const char *kind, const QString &text) {
        out.push_back(std::string(kind) + ' ' + text.simplified().toStdString());
    };
    auto mismatch = [&](const QString &text) { note("mismatch", text); };
    for (int seq = 0; seq < shape.calls; ++seq) {
        try {
            note("call", QString::number(station.logCall(seq, mismatch)));
            for (int a = 1; a <= shape.actions; ++a)
                note("action", QString::number(station.logAction(seq, a, mismatch)));
        } catch (const DbError &e) {
            note("error", Ident::callRef(client, seq) + S(": ") + e.message());
            station.cancelPending();
        }
    }
    for (const std::string &l : out)
        std::printf("%s\n", l.c_str());
    std::printf("done\n");
    return 0;
}

// ------------------------------------------------------------------------------ the whole run

// The client processes of one run; those still running when it goes are ended.
class ClientProcesses
{
public:
    ~ClientProcesses()
    {
        for (auto &p : m_processes)
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
    }

    void start(const QStringList &arguments)
    {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(), arguments);
        m_processes.push_back(std::move(p));
    }

    // Waits for every client's "ready" line; false when one ended or took longer than timeoutMs.
    bool waitReady(int timeoutMs)
    {
        QElapsedTimer t;
        t.start();
        for (auto &p : m_processes) {
            while (!p->canReadLine()) {
                const int left = int(timeoutMs - t.elapsed());
                if (left <= 0 || !p->waitForReadyRead(left))
                    return false;
            }
            if (p->readLine().trimmed() != "ready")
                return false;
        }
        return true;
    }

    void go()
    {
        for (auto &p : m_processes)
            p->write("go\n");
        for (auto &p : m_processes)
            p->waitForBytesWritten(5000);
    }

    // Waits for all; the output of each, empty for one that did not end normally.
    std::vector<QByteArray> finish()
    {
        std::vector<QByteArray> out;
        for (auto &p : m_processes) {
            p->waitForFinished(-1);
            const bool ok = p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
            out.push_back(ok ? p->readAllStandardOutput() : QByteArray());
        }
        return out;
    }

private:
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

// Post times in nanoseconds.
struct Times
{
    std::vector<qint64> ns;

    // The nearest-rank percentile, in milliseconds.
    double percentileMs(double p)
    {
        if (ns.empty())
            return 0;
        std::sort(ns.begin(), ns.end());
        const size_t rank = size_t(std::ceil(p / 100.0 * double(ns.size())));
        return double(ns[std::clamp<size_t>(rank, 1, ns.size()) - 1]) / 1e6;
    }
};

// What the clients wrote.
struct ClientReports
{
    Times calls, actions;
    QStringList mismatches, errors;
    int failedClients = 0;

    void add(const QByteArray &output)
    {
        if (!output.endsWith("done\n")) {
            ++failedClients;
            return;
        }
        for (const QByteArray &raw : output.split('\n')) {
            const int space = int(raw.indexOf(' '));
            const QByteArray kind = raw.left(space);
            const QByteArray rest = raw.mid(space + 1);
            if (kind == "call")
                calls.ns.push_back(rest.toLongLong());
            else if (kind == "action")
                actions.ns.push_back(rest.toLongLong());
            else if (kind == "mismatch")
                mismatches << QString::fromUtf8(rest);
            else if (kind == "error")
                errors << QString::fromUtf8(rest);
        }
    }
};

// The rows on the server against those the run should have left.
struct ServerCheck
{
    int calls = 0, lostCalls = 0, duplicateCalls = 0, foreignCalls = 0, alteredCalls = 0;
    int actions = 0, lostActions = 0, duplicateActions = 0, foreignActions = 0,
        misplacedActions = 0;

    bool clean() const
    {
        return lostCalls + duplicateCalls + foreignCalls + alteredCalls + lostActions +
                   duplicateActions + foreignActions + misplacedActions ==
               0;
    }

    static ServerCheck of(Engine &engine, const LoadShape &shape)
    {
        ServerCheck c;
        // Reference -> what the row must hold (notes; for an action also its call's reference).
        QHash<QString, QString> callNotes, actionNotes, actionCall;
        QHash<QString, int> seenCalls, seenActions;
        for (int client = 0; client < shape.clients; ++client)
            for (int seq = 0; seq < shape.calls; ++seq) {
                callNotes.insert(Ident::callRef(client, seq), Ident::callNotes(client, seq));
                for (int a = 1; a <= shape.actions; ++a) {
                    const QString ref = Ident::actionRef(client, seq, a);
                    actionNotes.insert(ref, Ident::actionNotes(client, seq, a));
                    actionCall.insert(ref, Ident::callRef(client, seq));
                }
            }

        QSqlQuery q = engine.select(S("SELECT CallRef, Notes FROM tblCall"));
        while (q.next()) {
            ++c.calls;
            const QString ref = q.value(0).toString();
            const auto expected = callNotes.constFind(ref);
            if (expected == callNotes.cend())
                ++c.foreignCalls;
            else if (++seenCalls[ref] > 1)
                ++c.duplicateCalls;
            else if (q.value(1).toString() != *expected)
                ++c.alteredCalls;
        }
        c.lostCalls = int(callNotes.size() - seenCalls.size());

        q = engine.select(S("SELECT tblAction.ActionRef, tblAction.Notes, tblCall.CallRef "
                            "FROM tblAction LEFT JOIN tblCall ON tblAction.CallID = tblCall.CallID"));
        while (q.next()) {
            ++c.actions;
            const QString ref = q.value(0).toString();
            const auto expected = actionNotes.constFind(ref);
            if (expected == actionNotes.cend())
                ++c.foreignActions;
            else if (++seenActions[ref] > 1)
                ++c.duplicateActions;
            else if (q.value(1).toString() != *expected || q.value(2).toString() != actionCall[ref])
                ++c.misplacedActions;
        }
        c.lostActions = int(actionNotes.size() - seenActions.size());
        return c;
    }

    void print(const LoadShape &shape) const
    {
        const int wantCalls = shape.clients * shape.calls;
        std::printf("server: %d calls of %d expected (lost %d, duplicated %d, unknown %d, "
                    "altered %d)\n",
                    calls, wantCalls, lostCalls, duplicateCalls, foreignCalls, alteredCalls);
        std::printf("server: %d actions of %d expected (lost %d, duplicated %d, unknown %d, "
                    "on another call or altered %d)\n",
                    actions, wantCalls * shape.actions, lostActions, duplicateActions,
                    foreignActions, misplacedActions);
    }
};

int runCheck(const BenchArgs &args)
{
    const LoadShape shape = LoadShape::from(args);
    PostgresEngine engine;
    openServer(engine, args);
    const ServerCheck check = ServerCheck::of(engine, shape);
    check.print(shape);
    return check.clean() ? 0 : 1;
}

// The organisation all clients log their calls for, and its contact.
std::pair<int, int> addBenchOrganisation(Engine &engine)
{
    if (singleInt(engine, S("SELECT COUNT(*) FROM tblCall")) != 0)
        throw DbError(S("The database holds calls already; the load bench needs one without."),
                      DbError::Kind::Usage);
    const QString name = S("Load bench organisation");
    engine.execute(S("INSERT INTO tblOrganization (OrganizationName, Phone) VALUES (:n, '0100')"),
                   {{S("n"), name}});
    const int org = singleInt(engine, S("SELECT MAX(OrgID) FROM tblOrganization "
                                        "WHERE OrganizationName = :n"),
                              {{S("n"), name}});
    engine.execute(S("INSERT INTO tblPerson (OrgID, FirstName, LastName, PhoneExternal) "
                     "VALUES (:o, 'Load', 'Contact', '0101')"),
                   {{S("o"), org}});
    const int contact =
        singleInt(engine, S("SELECT MAX(PersonID) FROM tblPerson WHERE OrgID = :o"), {{S("o"), org}});
    return {org, contact};
}

int runLoad(const BenchArgs &args, const QStringList &arguments)
{
    const LoadShape shape = LoadShape::from(args);
    PostgresEngine engine;
    openServer(engine, args);
    const auto [org, contact] = addBenchOrganisation(engine);

    ClientProcesses clients;
    QStringList common = arguments.mid(2);   // the options given, after "run"
    common << S("--org") << QString::number(org) << S("--contact") << QString::number(contact);
    for (int i = 0; i < shape.clients; ++i)
        clients.start(QStringList{S("client"), S("--client"), QString::number(i)} + common);
    if (!clients.waitReady(300000)) {
        std::fprintf(stderr, "pg_load_bench: a client did not log in\n");
        return 1;
    }
    QElapsedTimer wall;
    wall.start();
    clients.go();
    const std::vector<QByteArray> outputs = clients.finish();
    const double seconds = double(wall.nsecsElapsed()) / 1e9;

    ClientReports reports;
    for (const QByteArray &o : outputs)
        reports.add(o);
    const int logged = int(reports.calls.ns.size());
    std::printf("%d clients x %d calls x %d actions: %.1f s\n", shape.clients, shape.calls,
                shape.actions, seconds);
    std::printf("calls per second: %.1f (with their actions)\n", double(logged) / seconds);
    std::printf("call post: median %.1f ms, 95th percentile %.1f ms (%d posts)\n",
                reports.calls.percentileMs(50), reports.calls.percentileMs(95), logged);
    std::printf("action post: median %.1f ms, 95th percentile %.1f ms (%d posts)\n",
                reports.actions.percentileMs(50), reports.actions.percentileMs(95),
                int(reports.actions.ns.size()));
    std::printf("rows found again that were not the client's own: %lld\n",
                static_cast<long long>(reports.mismatches.size()));
    for (const QString &m : reports.mismatches.mid(0, 10))
        std::printf("  %s\n", qPrintable(m));
    std::printf("failed posts: %lld; clients that did not finish: %d\n",
                static_cast<long long>(reports.errors.size()), reports.failedClients);
    for (const QString &e : reports.errors.mid(0, 10))
        std::printf("  %s\n", qPrintable(e));

    const ServerCheck check = ServerCheck::of(engine, shape);
    check.print(shape);
    const bool clean = check.clean() && reports.mismatches.isEmpty() && reports.errors.isEmpty() &&
                       reports.failedClients == 0;
    std::printf("%s\n", clean ? "result: nothing lost, duplicated or mismatched"
                              : "result: FAILED");
    return clean ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const BenchArgs args(arguments);
    const QString mode = arguments.value(1);
    try {
        if (mode == QLatin1String("run"))
            return runLoad(args, arguments);
        if (mode == QLatin1String("check"))
            return runCheck(args);
        if (mode == QLatin1String("client"))
            return runClient(args);
        std::fprintf(stderr, "usage: pg_load_bench run|check --server CONNINFO [--role-prefix P] "
                             "--user NAME [--clients N] [--calls N] [--actions N]\n");
        return 2;
    } catch (const DbError &e) {
        std::fprintf(stderr, "pg_load_bench: %s\n", qPrintable(e.message()));
        return e.kind() == DbError::Kind::Usage ? 2 : 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "pg_load_bench: %s\n", e.what());
        return 1;
    }
}
