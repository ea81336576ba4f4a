#include "AdminCommandLine.h"

#include "CallArchive.h"
#include "CallSearch.h"
#include "CallSearchIndex.h"
#include "DatabaseCheck.h"
#include "CsvExport.h"
#include "DbError.h"
#include "DemoDataGenerator.h"
#include "Engine.h"
#include "LinkFile.h"
#include "PgConnection.h"
#include "PostgresEngine.h"
#include "PostgresRoles.h"
#include "PostgresSchema.h"
#include "InterruptRequest.h"
#include "ReportCommand.h"
#include "SqlDialect.h"
#include "SqliteEngine.h"
#include "SqliteSchema.h"
#include "WholeNumber.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>

#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

struct UsageError
{
    QString message;
};

const QStringList kValueOptions{"--database", "--workgroup", "--server", "--role-prefix",
                                "--admin", "--link", "--user",
                                "--orgs", "--people", "--calls", "--actions-per-call", "--seed",
                                "--until", "--of", "--name", "--from", "--to", "--call-id",
                                "--pdf", "--csv", "--timeout", "--to",
                                "--resolved-before", "--into", "--limit"};
const QStringList kFlagOptions{"--read-only", "--help"};

QString csvField(const QVariant &v)
{
    if (v.isNull())
        return {};
    QString text;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        text = QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
        break;
    case QMetaType::QDateTime:
        text = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        break;
    case QMetaType::Bool:
        text = v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        break;
    default: {
        text = v.toString();
        // Stored date-times carry milliseconds; the listing shows them to the second.
        static const QRegularExpression stored(
            QStringLiteral(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3}$)"));
        if (text.size() == 23 && stored.match(text).hasMatch())
            text.truncate(19);
    }
    }
    QString field;
    ReportOutput::appendCsvField(field, text);
    return field;
}

// How long an ad-hoc statement may run unless told: long enough for any report-sized query of
// a large database, short enough that a runaway one does not hold the file's lock for long.
constexpr int kQueryTimeoutSeconds = 60;

int toCount(const QString &option, const QString &text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < 0)
        throw UsageError{QStringLiteral("%1 needs a whole number of 0 or more, not '%2'.").arg(option, text)};
    return n;
}

} // namespace

struct AdminCommandLine::Parsed
{
    QStringList words;
    QMap<QString, QString> options;
    QStringList flags;

    bool has(const QString &o) const { return options.contains(o) || flags.contains(o); }
    QString value(const QString &o) const { return options.value(o); }
    QString required(const QString &o) const
    {
        if (!options.contains(o) || options.value(o).isEmpty())
            throw UsageError{QStringLiteral("%1 is required.").arg(o)};
        return options.value(o);
    }
    void expectWords(int n) const
    {
        if (words.size() != n)
            throw UsageError{QStringLiteral("'%1' takes %2 word(s) after it, not %3.")
                                 .arg(words.join(u' ')).arg(n - 1).arg(words.size() - 1)};
    }
};

AdminCommandLine::AdminCommandLine(QTextStream &out, QTextStream &err, SecretReader readSecret)
    : m_out(out), m_err(err), m_readSecret(std::move(readSecret))
{
}

QString AdminCommandLine::usage()
{
    return QStringLiteral(
        "Usage: vellomar-admin COMMAND [OPTIONS]\n"
        "\n"
        "  create --database DB --workgroup WG --admin NAME [--link UDL]\n"
        "      a new database with its seed rows and a workgroup where NAME is an administrator\n"
        "  create --server CONNINFO [--role-prefix P] --admin NAME [--link UDL]\n"
        "      the same on a PostgreSQL server: CONNINFO is a libpq connection string naming the\n"
        "      database (created when missing) and a superuser; the program's groups and NAME\n"
        "      become server roles of the installation P (their names start with P; without\n"
        "      --role-prefix, P is the database's name and \"_\"); another database made with\n"
        "      the same P, such as an archive, shares the installation's users\n"
        "  query CONNECTION --user NAME [--read-only] [--timeout SECONDS] SQL\n"
        "      run one statement; a SELECT prints CSV, others the number of rows affected;\n"
        "      a statement still running after SECONDS (default 60, 0 for no limit) is\n"
        "      stopped and leaves the database as it was\n"
        "  user list | user add NAME | user delete NAME | user passwd NAME   CONNECTION --user NAME\n"
        "      a new user of a file has no password until 'user passwd'; on a server every user\n"
        "      has one, which 'user add' takes as 'user passwd' does\n"
        "  group list [--of USER] | group join USER GROUP | group leave USER GROUP   CONNECTION --user NAME\n"
        "  demo-data CONNECTION --user NAME --orgs N --people N --calls N --actions-per-call N --seed S\n"
        "      [--until YYYY-MM-DD]\n"
        "  check CONNECTION --user NAME\n"
        "      the file's structure and references, and the program's own rules; prints what\n"
        "      is wrong (exit 1) or \"No problems found.\"\n"
        "  backup CONNECTION --user NAME --to FILE\n"
        "      a consistent copy of a database file while others go on working; never\n"
        "      replaces FILE (the workgroup file is copied by hand)\n"
        "  compact CONNECTION --user NAME\n"
        "      shrinks a database file by its unused space (CallAdmins; others must not be writing)\n"
        "  upgrade CONNECTION --user NAME | upgrade --server CONNINFO\n"
        "      brings a database of an older layout to this program's, in place and in one\n"
        "      transaction, with nobody else connected (a file: CallAdmins; a server: connecting\n"
        "      as the database's owner)\n"
        "  archive CONNECTION --user NAME --resolved-before YYYY-MM-DD --into ARCHIVE\n"
        "      moves the closed calls resolved before the date, with their actions, into an\n"
        "      archive View Archive opens (a file, made when missing; on a server, another\n"
        "      database made by create); CallAdmins\n"
        "  search CONNECTION --user NAME [--limit N] WORDS\n"
        "      the calls whose notes, references, organisation, contact or owner hold every\n"
        "      word (case and accents ignored; \"a phrase\", prefix*), newest first, as CSV:\n"
        "      the call's number and reference, organisation, status, input date and the text\n"
        "      around the words, each found word in [ ]; N calls at most (default 50)\n"
        "  reindex CONNECTION --user NAME\n"
        "      makes the search index again from the calls (CallAdmins), should 'check' find\n"
        "      it out of date\n"
        "  report CONNECTION --user NAME --name KEY [--from \"YYYY-MM-DD HH:MM:SS\"\n"
        "      --to \"YYYY-MM-DD HH:MM:SS\"] [--call-id N] (--pdf FILE | --csv FILE)\n"
        "      run the report whose ReportName in tblReport is KEY (letter case counting) to a\n"
        "      file; the date-range reports need --from and --to, CallByID needs --call-id;\n"
        "      written as it is read, in the same memory however large; on a terminal it\n"
        "      shows how far it has come, and Ctrl+C stops it without leaving a file\n"
        "\n"
        "CONNECTION is --link UDL, or --database DB --workgroup WG (SQLite), or\n"
        "--server CONNINFO [--role-prefix P] (PostgreSQL; the user and password are the ones\n"
        "given here, whatever CONNINFO says; P as for create: give --role-prefix \"\" for an\n"
        "installation made without a prefix).\n"
        "Passwords come from VELLOMAR_PASSWORD (the new one of 'user passwd' from\n"
        "VELLOMAR_NEW_PASSWORD) or from a prompt; never from an argument.\n"
        "Exit codes: 0 success, 1 the engine refused (its message on stderr), 2 bad usage,\n"
        "130 stopped by Ctrl+C.\n");
}

bool AdminCommandLine::readSecretFromTerminal(const QString &prompt, QString *secret)
{
    const bool tty = isatty(STDIN_FILENO);
    termios saved{};
    if (tty) {
        std::cerr << prompt.toStdString() << std::flush;
        tcgetattr(STDIN_FILENO, &saved);
        termios silent = saved;
        silent.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &silent);
    }
    std::string line;
    const bool ok = bool(std::getline(std::cin, line));
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::cerr << std::endl;
    }
    if (!ok)
        return false;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    *secret = QString::fromStdString(line);
    return true;
}

QString AdminCommandLine::password(const char *envName, const QString &prompt)
{
    if (qEnvironmentVariableIsSet(envName))
        return qEnvironmentVariable(envName);
    QString secret;
    if (!m_readSecret(prompt, &secret))
        throw UsageError{QStringLiteral("No password: set %1 or type it at the prompt.")
                             .arg(QLatin1String(envName))};
    return secret;
}

QString AdminCommandLine::newPassword(const char *envName, const QString &prompt)
{
    const QString first = password(envName, prompt);
    // Typed at a terminal: once more, so that a slip of the finger does not lock anyone out.
    if (!qEnvironmentVariableIsSet(envName) && isatty(STDIN_FILENO)) {
        QString again;
        if (!m_readSecret(QStringLiteral("Retype it: "), &again) || again != first)
            throw UsageError{QStringLiteral("The two passwords typed differ; nothing was changed.")};
    }
    return first;
}

int AdminCommandLine::run(const QStringList &arguments)
{
    Parsed p;
    try {
        bool onlyWords = false;
        for (int i = 0; i < arguments.size(); ++i) {
            QString a = arguments[i];
            if (onlyWords || !a.startsWith(QLatin1String("--"))) {
                p.words << a;
                continue;
            }
            if (a == QLatin1String("--")) {
                onlyWords = true;
                continue;
            }
            QString value;
            bool hasValue = false;
            if (const qsizetype eq = a.indexOf(u'='); eq > 0) {
                value = a.mid(eq + 1);
                a = a.left(eq);
                hasValue = true;
            }
            if (kFlagOptions.contains(a)) {
                if (hasValue)
                    throw UsageError{QStringLiteral("%1 takes no value.").arg(a)};
                p.flags << a;
            } else if (kValueOptions.contains(a)) {
                if (!hasValue) {
                    if (i + 1 >= arguments.size())
                        throw UsageError{QStringLiteral("%1 needs a value.").arg(a)};
                    value = arguments[++i];
                }
                if (p.options.contains(a))
                    throw UsageError{QStringLiteral("%1 is given twice.").arg(a)};
                p.options.insert(a, value);
            } else {
                throw UsageError{QStringLiteral("Unknown option %1.").arg(a)};
            }
        }
        if (p.flags.contains(QLatin1String("--help"))) {
            m_out << usage();
            m_out.flush();
            return 0;
        }
        if (p.words.isEmpty())
            throw UsageError{QStringLiteral("No command given.")};
        return dispatch(p);
    } catch (const UsageError &e) {
        m_err << "vellomar-admin: " << e.message << "\n\n" << usage();
        m_err.flush();
        return 2;
    } catch (const DbError &e) {
        m_out.flush();
        m_err << "vellomar-admin: " << e.message() << "\n";
        m_err.flush();
        return 1;
    } catch (const std::exception &e) {
        m_out.flush();
        m_err << "vellomar-admin: " << e.what() << "\n";
        m_err.flush();
        return 1;
    }
}

int AdminCommandLine::dispatch(Parsed &p)
{
    const QString command = p.words.first();
    if (command == QLatin1String("create"))
        return create(p);
    if (command == QLatin1String("query"))
        return query(p);
    if (command == QLatin1String("user"))
        return user(p);
    if (command == QLatin1String("group"))
        return group(p);
    if (command == QLatin1String("demo-data"))
        return demoData(p);
    if (command == QLatin1String("report"))
        return report(p);
    if (command == QLatin1String("backup"))
        return backup(p);
    if (command == QLatin1String("check"))
        return check(p);
    if (command == QLatin1String("compact"))
        return compact(p);
    if (command == QLatin1String("upgrade"))
        return upgrade(p);
    if (command == QLatin1String("archive"))
        return archive(p);
    if (command == QLatin1String("search"))
        return search(p);
    if (command == QLatin1String("reindex"))
        return reindex(p);
    throw UsageError{QStringLiteral("Unknown command '%1'.").arg(command)};
}

namespace {

// The open file engine, or the server's own tools named for what a file's command would do.
SqliteEngine &fileEngine(Engine &engine, const char *serverTools)
{
    if (auto *file = dynamic_cast<SqliteEngine *>(&engine))
        return *file;
    throw DbError(QString::fromLatin1(serverTools), DbError::Kind::Usage);
}

} // namespace

int AdminCommandLine::backup(Parsed &p)
{
    p.expectWords(1);
    const QString target = p.required(QStringLiteral("--to"));
    auto engine = connect(p, true);
    fileEngine(*engine, "On a database server, back up with the server's own tools: pg_dump "
                        "(one database) or pg_basebackup (the whole server), run by the server's "
                        "administrator.")
        .backupTo(target);
    m_out << "Backed up to " << target << "\n";
    m_out.flush();
    return 0;
}

int AdminCommandLine::check(Parsed &p)
{
    p.expectWords(1);
    auto engine = connect(p, true);
    const QStringList problems = DatabaseCheck::problems(*engine);
    for (const QString &line : problems)
        m_out << line << "\n";
    if (problems.isEmpty())
        m_out << "No problems found.\n";
    m_out.flush();
    return problems.isEmpty() ? 0 : 1;
}

int AdminCommandLine::search(Parsed &p)
{
    p.expectWords(2);
    const int limit = p.has(QStringLiteral("--limit"))
                          ? toCount(QStringLiteral("--limit"), p.value(QStringLiteral("--limit")))
                          : 50;
    const SearchQuery query = SearchQuery::parse(p.words[1]);
    if (query.isEmpty())
        throw UsageError{QStringLiteral("'search' needs at least one word to look for.")};
    auto engine = connect(p, true);
    const std::vector<CallSearchHit> hits = CallSearch::find(*engine, query, limit);
    m_out << "CallID,CallRef,Organisation,Status,InputDate,Found\n";
    for (const CallSearchHit &hit : hits) {
        QStringList fields{csvField(hit.callId), csvField(hit.callRef), csvField(hit.organisation),
                           csvField(hit.status), csvField(hit.inputDate),
                           csvField(CallSearch::bracketed(hit.snippet))};
        m_out << fields.join(u',') << "\n";
    }
    m_out.flush();
    return 0;
}

int AdminCommandLine::reindex(Parsed &p)
{
    p.expectWords(1);
    auto engine = connect(p, false);
    engine->setStatementTimeout(0);
    CallSearchIndex::rebuild(*engine);
    m_out << "The search index was made again from the calls.\n";
    m_out.flush();
    return 0;
}

int AdminCommandLine::compact(Parsed &p)
{
    p.expectWords(1);
    auto engine = connect(p, false);
    const auto [before, after] =
        fileEngine(*engine, "A database server reclaims unused space itself (autovacuum); to give "
                            "it back to the system, its owner runs VACUUM FULL.")
            .compact();
    m_out << "Compacted: " << before << " bytes before, " << after << " after\n";
    m_out.flush();
    return 0;
}

int AdminCommandLine::archive(Parsed &p)
{
    p.expectWords(1);
    const QDate before = QDate::fromString(p.required(QStringLiteral("--resolved-before")), Qt::ISODate);
    if (!before.isValid())
        throw UsageError{QStringLiteral("--resolved-before needs a date written YYYY-MM-DD.")};
    const QString into = p.required(QStringLiteral("--into"));
    auto engine = connect(p, false);
    // A batch job, as demo-data: however long the copy takes, it is not cut short.
    engine->setStatementTimeout(0);
    const bool terminal = isatty(STDERR_FILENO);
    const CallArchive::Moved moved =
        CallArchive::moveResolvedBefore(*engine, before, into, [&](const QString &step) {
            if (terminal) {
                m_err << step << "\n";
                m_err.flush();
            }
        });
    m_out << CallArchive::describe(moved, into) << "\n";
    m_out.flush();
    return 0;
}

namespace {
ConnectionInfo postgresConnection(const QMap<QString, QString> &options);
ConnectionInfo connectionOf(const AdminCommandLine &, const QMap<QString, QString> &options);
} // namespace

int AdminCommandLine::upgrade(Parsed &p)
{
    p.expectWords(1);
    std::pair<int, int> layouts;
    QString database;
    if (p.has(QStringLiteral("--server"))) {
        // The tables change: the database's owner, as for create.
        if (p.has(QStringLiteral("--user")))
            throw UsageError{QStringLiteral("On a server, upgrade connects as --server says (the "
                                            "database's owner), without --user.")};
        const ConnectionInfo info = postgresConnection(p.options);
        database = PgConnection::value(PgConnection::parse(info.dataSource), "dbname");
        layouts = PostgresSchema::upgrade(info);
    } else {
        const ConnectionInfo info = connectionOf(*this, p.options);
        if (info.provider != QLatin1String(LinkFile::kSqliteProvider))
            throw UsageError{QStringLiteral("On a server, give --server with a connection string "
                                            "that connects as the database's owner.")};
        {
            // Who may: the file's own administrators, checked by the workgroup (a file of any
            // layout opens to read).
            auto engine = connect(p, true);
            static_cast<SqliteEngine &>(*engine).requireCallAdmins("upgrade");
        }
        database = info.dataSource;
        layouts = SqliteSchema::upgrade(info.dataSource);
    }
    if (layouts.first == layouts.second)
        m_out << database << " already has the current layout (version " << layouts.second
              << "); nothing was changed.\n";
    else
        m_out << "Upgraded " << database << " from layout version " << layouts.first << " to "
              << layouts.second << ".\n";
    m_out.flush();
    return 0;
}

namespace {

ConnectionInfo postgresConnection(const QMap<QString, QString> &options)
{
    if (options.value(QStringLiteral("--server")).trimmed().isEmpty())
        throw UsageError{QStringLiteral("--server needs a connection string, such as \"host=db1 dbname=calls\".")};
    const QString server = options.value(QStringLiteral("--server"));
    // Without --role-prefix, the one create gives the installation by default.
    const QString prefix =
        options.contains(QStringLiteral("--role-prefix"))
            ? options.value(QStringLiteral("--role-prefix"))
            : PostgresRoles::defaultPrefix(PgConnection::value(PgConnection::parse(server), "dbname"));
    return ConnectionInfo{QString::fromLatin1(LinkFile::kPostgresProvider), server, prefix};
}

// The options that name a connection, checked before any password is asked.
ConnectionInfo connectionOf(const AdminCommandLine &, const QMap<QString, QString> &options)
{
    const bool link = options.contains(QStringLiteral("--link"));
    const bool files = options.contains(QStringLiteral("--database")) ||
                       options.contains(QStringLiteral("--workgroup"));
    const bool server = options.contains(QStringLiteral("--server"));
    if (int(link) + int(files) + int(server) > 1)
        throw UsageError{QStringLiteral("Give one of --link, --database with --workgroup, or --server.")};
    if (options.contains(QStringLiteral("--role-prefix")) && !server)
        throw UsageError{QStringLiteral("--role-prefix goes with --server.")};
    if (link)
        return LinkFile::read(options.value(QStringLiteral("--link")));
    if (server)
        return postgresConnection(options);
    if (options.value(QStringLiteral("--database")).isEmpty() ||
        options.value(QStringLiteral("--workgroup")).isEmpty())
        throw UsageError{QStringLiteral("Name the database: --link UDL, or --database DB with --workgroup WG.")};
    return ConnectionInfo{QString::fromLatin1(LinkFile::kSqliteProvider),
                          options.value(QStringLiteral("--database")),
                          options.value(QStringLiteral("--workgroup"))};
}

} // namespace

int AdminCommandLine::create(Parsed &p)
{
    p.expectWords(1);
    if (p.has(QStringLiteral("--server")))
        return createOnServer(p);
    if (p.has(QStringLiteral("--role-prefix")))
        throw UsageError{QStringLiteral("--role-prefix goes with --server.")};
    const QString database = p.required(QStringLiteral("--database"));
    const QString workgroup = p.required(QStringLiteral("--workgroup"));
    const QString admin = p.required(QStringLiteral("--admin"));
    const QString link = p.value(QStringLiteral("--link"));
    if (!link.isEmpty() && QFileInfo::exists(link))
        throw DbError(QStringLiteral("The file '%1' already exists; it is left as it is.").arg(link));
    const QString pass = newPassword("VELLOMAR_PASSWORD", QStringLiteral("Password for %1: ").arg(admin));
    SqliteEngine::createDatabase(database, workgroup, admin, pass);
    if (!link.isEmpty())
        LinkFile::write(link, ConnectionInfo{QString::fromLatin1(LinkFile::kSqliteProvider),
                                             QFileInfo(database).absoluteFilePath(),
                                             QFileInfo(workgroup).absoluteFilePath()});
    m_out << "Created " << database << " and " << workgroup;
    if (!link.isEmpty())
        m_out << " with the link file " << link;
    m_out << "\n";
    m_out.flush();
    return 0;
}

int AdminCommandLine::createOnServer(Parsed &p)
{
    if (p.has(QStringLiteral("--database")) || p.has(QStringLiteral("--workgroup")))
        throw UsageError{QStringLiteral("Give either --server or --database with --workgroup, not both.")};
    const ConnectionInfo info = postgresConnection(p.options);
    const QString admin = p.required(QStringLiteral("--admin"));
    const QString link = p.value(QStringLiteral("--link"));
    if (!link.isEmpty() && QFileInfo::exists(link))
        throw DbError(QStringLiteral("The file '%1' already exists; it is left as it is.").arg(link));
    const QString pass = newPassword("VELLOMAR_PASSWORD", QStringLiteral("Password for %1: ").arg(admin));
    PostgresEngine::createDatabase(info, admin, pass);
    if (!link.isEmpty()) {
        // Workstations log in as their own users: the link keeps neither user nor password.
        PgConnection::Settings settings = PgConnection::parse(info.dataSource);
        std::erase_if(settings, [](const auto &s) {
            return s.first == QLatin1String("user") || s.first == QLatin1String("password");
        });
        LinkFile::write(link, ConnectionInfo{info.provider, PgConnection::toString(settings), info.systemDb});
    }
    m_out << "Created the database " << PgConnection::value(PgConnection::parse(info.dataSource), "dbname")
          << " with its roles";
    if (!link.isEmpty())
        m_out << " and the link file " << link;
    m_out << "\n";
    m_out.flush();
    return 0;
}

namespace {

std::unique_ptr<Engine> openEngine(const ConnectionInfo &info, const QString &user,
                                   const QString &pass, bool readOnly)
{
    auto engine = Engine::forProvider(info.provider);
    engine->open(info, user, pass, readOnly ? Engine::Mode::ReadOnly : Engine::Mode::ReadWriteShared);
    return engine;
}

} // namespace

std::unique_ptr<Engine> AdminCommandLine::connect(Parsed &p, bool readOnly, QString *passwordUsed)
{
    const ConnectionInfo info = connectionOf(*this, p.options);
    const QString userName = p.required(QStringLiteral("--user"));
    const QString pass = password("VELLOMAR_PASSWORD", QStringLiteral("Password for %1: ").arg(userName));
    if (passwordUsed)
        *passwordUsed = pass;
    return openEngine(info, userName, pass, readOnly);
}

QString AdminCommandLine::verbOf(const Parsed &p, const QStringList &verbs)
{
    const QString command = p.words.first();
    if (p.words.size() < 2)
        throw UsageError{QStringLiteral("'%1' needs one of: %2.").arg(command, verbs.join(QStringLiteral(", ")))};
    if (!verbs.contains(p.words[1]))
        throw UsageError{QStringLiteral("Unknown '%1' command '%2'.").arg(command, p.words[1])};
    return p.words[1];
}

int AdminCommandLine::query(Parsed &p)
{
    p.expectWords(2);
    // One statement, on either engine: a server would run every one of several and print the
    // first result only, a file refuse them with a meaningless message.
    if (const int statements = SqlDialect::statementCount(p.words[1]); statements != 1)
        throw UsageError{statements == 0
                             ? QStringLiteral("'query' needs a statement.")
                             : QStringLiteral("'query' runs one statement; the text holds %1. Run "
                                              "them one at a time.")
                                   .arg(statements)};
    const int timeout = p.has(QStringLiteral("--timeout"))
                            ? toCount(QStringLiteral("--timeout"), p.value(QStringLiteral("--timeout")))
                            : kQueryTimeoutSeconds;
    auto engine = connect(p, p.has(QStringLiteral("--read-only")));
    engine->setStatementTimeout(timeout);
    QSqlQuery q = engine->select(p.words[1]);
    if (!q.isSelect()) {
        m_out << q.numRowsAffected() << "\n";
        m_out.flush();
        return 0;
    }
    const QSqlRecord rec = q.record();
    QStringList header;
    for (int i = 0; i < rec.count(); ++i)
        header << csvField(rec.fieldName(i));
    m_out << header.join(u',') << "\n";
    QString line;
    while (q.next()) {
        line.clear();
        for (int i = 0; i < rec.count(); ++i) {
            if (i)
                line += u',';
            line += csvField(q.value(i));
        }
        m_out << line << "\n";
    }
    m_out.flush();
    if (q.lastError().isValid())
        throw engine->errorOf(q);
    return 0;
}

int AdminCommandLine::user(Parsed &p)
{
    const QString verb = verbOf(p, {"list", "add", "delete", "passwd"});
    p.expectWords(verb == QLatin1String("list") ? 2 : 3);
    QString pass;
    // A listing only reads, so it works on a database of an older layout too.
    auto engine = connect(p, verb == QLatin1String("list"), &pass);
    Catalog &catalog = engine->catalog();
    if (verb == QLatin1String("list")) {
        for (const QString &u : catalog.users())
            m_out << u << "\n";
    } else if (verb == QLatin1String("add")) {
        // A new user of a file starts without a password; on a server every user has one.
        const QString first =
            catalog.newUsersNeedAPassword()
                ? newPassword("VELLOMAR_NEW_PASSWORD",
                              QStringLiteral("Password for the new user %1: ").arg(p.words[2]))
                : QString();
        catalog.addUser(p.words[2], first);
    } else if (verb == QLatin1String("delete")) {
        catalog.deleteUser(p.words[2]);
    } else {
        const QString target = p.words[2];
        const QString newPass = newPassword("VELLOMAR_NEW_PASSWORD",
                                         QStringLiteral("New password for %1: ").arg(target));
        if (target.compare(engine->userName(), Qt::CaseInsensitive) == 0)
            catalog.changePassword(target, pass, newPass);
        else
            catalog.setPassword(target, newPass);
    }
    m_out.flush();
    return 0;
}

int AdminCommandLine::group(Parsed &p)
{
    const QString verb = verbOf(p, {"list", "join", "leave"});
    p.expectWords(verb == QLatin1String("list") ? 2 : 4);
    if (verb != QLatin1String("list") && p.has(QStringLiteral("--of")))
        throw UsageError{QStringLiteral("--of belongs to 'group list'.")};
    auto engine = connect(p, verb == QLatin1String("list"));
    Catalog &catalog = engine->catalog();
    if (verb == QLatin1String("list")) {
        const QStringList names = p.has(QStringLiteral("--of"))
                                      ? catalog.groupsOf(p.required(QStringLiteral("--of")))
                                      : catalog.groups();
        for (const QString &g : names)
            m_out << g << "\n";
    } else if (verb == QLatin1String("join")) {
        catalog.addToGroup(p.words[2], p.words[3]);
    } else {
        catalog.removeFromGroup(p.words[2], p.words[3]);
    }
    m_out.flush();
    return 0;
}

int AdminCommandLine::demoData(Parsed &p)
{
    p.expectWords(1);
    DemoDataOptions o;
    o.orgs = toCount(QStringLiteral("--orgs"), p.required(QStringLiteral("--orgs")));
    o.people = toCount(QStringLiteral("--people"), p.required(QStringLiteral("--people")));
    o.calls = toCount(QStringLiteral("--calls"), p.required(QStringLiteral("--calls")));
    o.actionsPerCall = toCount(QStringLiteral("--actions-per-call"),
                               p.required(QStringLiteral("--actions-per-call")));
    bool ok = false;
    o.seed = p.required(QStringLiteral("--seed")).toULongLong(&ok);
    if (!ok)
        throw UsageError{QStringLiteral("--seed needs a whole number.")};
    if (p.has(QStringLiteral("--until"))) {
        o.until = QDate::fromString(p.value(QStringLiteral("--until")), Qt::ISODate);
        if (!o.until.isValid())
            throw UsageError{QStringLiteral("--until needs a date written YYYY-MM-DD.")};
    }
    if (o.people > 0 && o.orgs == 0)
        throw UsageError{QStringLiteral("People need at least one organisation (--orgs).")};
    auto engine = connect(p, false);
    engine->setStatementTimeout(0);   // a batch job, however large, not a window to keep alive
    QString lastStage;
    int lastTenth = -1;
    o.progress = [&](const QString &stage, qint64 done, qint64 total) {
        const int tenth = total > 0 ? int(done * 10 / total) : 10;
        if (stage != lastStage || tenth != lastTenth) {
            m_err << stage << ": " << done << "/" << total << "\n";
            m_err.flush();
            lastStage = stage;
            lastTenth = tenth;
        }
    };
    const DemoDataSummary s = DemoDataGenerator::generate(*engine, o);
    m_out << "Added " << s.orgs << " organisations, " << s.people << " people, " << s.calls
          << " calls and " << s.actions << " actions\n";
    if (s.statisticsLeftToServer)
        m_out << "The server gathers the tables' statistics itself shortly; their owner may "
                 "run ANALYZE now.\n";
    m_out.flush();
    return 0;
}

namespace {

// The run's values from --from/--to or --call-id, as far as the report asks for them; any of
// them given to a report that does not ask for it is refused.
ReportRunParameters reportParameters(const ReportDispatchEntry &entry,
                                     const QMap<QString, QString> &options)
{
    const QString from = QStringLiteral("--from");
    const QString to = QStringLiteral("--to");
    const QString callId = QStringLiteral("--call-id");
    const bool range = entry.parameter == ReportParameter::Range;
    const bool call = entry.parameter == ReportParameter::CallId;
    if (!range && (options.contains(from) || options.contains(to)))
        throw UsageError{QStringLiteral("The report %1 takes no --from or --to.").arg(entry.key)};
    if (!call && options.contains(callId))
        throw UsageError{QStringLiteral("The report %1 takes no --call-id.").arg(entry.key)};
    if (range) {
        if (!options.contains(from) || !options.contains(to))
            throw UsageError{QStringLiteral("The report %1 covers a date range: give --from and "
                                            "--to as \"YYYY-MM-DD HH:MM:SS\".")
                                 .arg(entry.key)};
        const QDateTime start = ReportCommand::parseDateTime(options.value(from));
        const QDateTime end = ReportCommand::parseDateTime(options.value(to));
        for (const auto &[option, value] : {std::pair{from, start}, std::pair{to, end}})
            if (!value.isValid())
                throw UsageError{QStringLiteral("%1 needs a date and time written \"YYYY-MM-DD "
                                                "HH:MM:SS\", not '%2'.")
                                     .arg(option, options.value(option))};
        return ReportRunParameters::range(start, end);
    }
    if (call) {
        if (!options.contains(callId))
            throw UsageError{QStringLiteral("The report %1 is about one call: give --call-id N.")
                                 .arg(entry.key)};
        const std::optional<int> number = parseWholeNumber(options.value(callId));
        if (!number)
            throw UsageError{QStringLiteral("--call-id needs a whole number, not '%1'.")
                                 .arg(options.value(callId))};
        return ReportRunParameters::call(*number);
    }
    return {};
}

} // namespace

int AdminCommandLine::report(Parsed &p)
{
    p.expectWords(1);
    const QString key = p.required(QStringLiteral("--name"));
    const bool pdf = p.has(QStringLiteral("--pdf"));
    if (pdf == p.has(QStringLiteral("--csv")))
        throw UsageError{
            QStringLiteral("Give the file to write: --pdf FILE or --csv FILE, one of them.")};
    const QString file = p.required(pdf ? QStringLiteral("--pdf") : QStringLiteral("--csv"));
    const ReportDispatchEntry *entry = ReportDispatch::find(key);
    if (!entry) {
        QStringList keys;
        for (const ReportDispatchEntry &e : ReportDispatch::table())
            keys << e.key;
        throw DbError(QStringLiteral("There is no report called '%1' (letter case counts). The "
                                     "reports are: %2.").arg(key, keys.join(QStringLiteral(", "))),
                      DbError::Kind::NotFound);
    }
    const ReportRunParameters parameters = reportParameters(*entry, p.options);
    // Laying out pages needs fonts, which come with the graphical application object (the
    // offscreen platform serves without a display).
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        throw DbError(QStringLiteral("Reports need a QGuiApplication; vellomar-admin makes one."),
                      DbError::Kind::Usage);

    auto engine = connect(p, p.has(QStringLiteral("--read-only")));
    engine->setStatementTimeout(0);   // a batch job, however large the report
    if (!ReportCommand::isListed(*engine, key))
        throw DbError(QStringLiteral("The database lists no report '%1' in tblReport.").arg(key),
                      DbError::Kind::NotFound);
    const ReportCommand::Format format = pdf ? ReportCommand::Format::Pdf : ReportCommand::Format::Csv;
    // On a terminal, how far it has come, on one line written over; Ctrl+C stops it anywhere.
    const bool terminal = isatty(STDERR_FILENO);
    const InterruptRequest interrupt;
    QElapsedTimer sinceShown;
    bool shown = false;
    auto show = [&](const ReportProgressStep &step) {
        m_err << "\r" << (pdf ? QStringLiteral("%1 pages, %2 rows").arg(step.pages).arg(step.lines)
                             : QStringLiteral("%1 rows").arg(step.lines))
              << "... (Ctrl+C stops)";
        m_err.flush();
        shown = true;
        sinceShown.restart();
    };
    const ReportCommand::Written written =
        ReportCommand::write(*engine, *entry, parameters, format, file, [&](const ReportProgressStep &step) {
            if (terminal && (!sinceShown.isValid() || sinceShown.elapsed() >= 200))
                show(step);
            return !interrupt.requested();
        });
    if (shown) {
        m_err << "\n";
        m_err.flush();
    }
    if (!written.complete) {
        m_err << "Cancelled: " << file << " was not written.\n";
        m_err.flush();
        return kCancelled;
    }
    m_out << ReportCommand::describe(written, format, file) << "\n";
    m_out.flush();
    return 0;
}
