/*
 * Runs each vellomar-admin command. run parses the arguments, prints the usage on --help and hands
 * the first word to dispatch. It also turns failures into exit codes: 2 for usage, 1 for DbError
 * or any other std::exception. Each command first checks its own words and options, then asks
 * connect for an engine: connect resolves the connection options, reads the password from the
 * environment or through the injected secret reader, and opens the engine read-only or read-write.
 * Results go to the output stream, while progress and errors go to the error stream, and each
 * command flushes before returning.
 */
#include "AdminCommandLine.h"

#include "AdminArguments.h"
#include "CallArchive.h"
#include "CallSearch.h"
#include "CallSearchIndex.h"
#include "DatabaseCheck.h"
#include "CsvText.h"
#include "DbError.h"
#include "DemoDataGenerator.h"
#include "Engine.h"
#include "LinkFile.h"
#include "PgConnection.h"
#include "PostgresEngine.h"
#include "PostgresRoles.h"
#include "PostgresSchema.h"
#include "SqlDialect.h"
#include "SqliteEngine.h"
#include "SqliteSchema.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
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

// Turns one value into one CSV field. Null gives an empty field, and floating-point numbers give
// the shortest text that reads back to the same number. Date-times, and stored date-time strings,
// are shown to the second, and booleans as 1 or 0. CsvText::appendField then writes the text as a
// field.
QString csvField(const QVariant &v)
{
    if (v.isNull())
        return {};
    QString text;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // FloatingPointShortest uses the fewest digits that round-trip: 0.1 prints as "0.1", not
        // "0.10000000000000001".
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
        // The cheap length test comes before the regular expression; a 23-character "date
        // time.mmm" text drops its last four characters, keeping the 19 up to the seconds.
        if (text.size() == 23 && stored.match(text).hasMatch())
            text.truncate(19);
    }
    }
    QString field;
    CsvText::appendField(field, text);
    return field;
}

// How long an ad-hoc statement may run unless told: long enough for any report-sized query of
// a large database, short enough that a runaway one does not hold the file's lock for long.
constexpr int kQueryTimeoutSeconds = 60;

// Parses a count option. Text that does not read as an int, or a negative number, is a usage
// error; 0 passes, so "--limit 0" and "--timeout 0" reach their commands as zero.
int toCount(const QString &option, const QString &text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < 0)
        throw AdminUsageError{QStringLiteral("%1 needs a whole number of 0 or more, not '%2'.").arg(option, text)};
    return n;
}

} // namespace

// readSecret is what password() and newPassword() call when the environment gives no secret; the
// report module passes readSecretFromTerminal.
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

// Reads one line of standard input as the secret. On a terminal, the prompt goes to stderr and
// echo is switched off for the read. The saved settings are then put back, and a newline is
// printed because the user's Enter was not echoed. From a pipe, the line is read without a prompt.
// Returns false at end of input.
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
    // Drops a trailing carriage return, so a secret piped from a file with CRLF line ends matches
    // the one typed.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    *secret = QString::fromStdString(line);
    return true;
}

QString AdminCommandLine::password(const char *envName, const QString &prompt)
{
    // The test is whether the variable is set, not whether it has text, so a variable set to empty
    // gives an empty password without any prompt.
    if (qEnvironmentVariableIsSet(envName))
        return qEnvironmentVariable(envName);
    QString secret;
    // Only when the variable is unset is the reader asked; a failed read, such as end of input, is
    // a usage error that names the variable.
    if (!m_readSecret(prompt, &secret))
        throw AdminUsageError{QStringLiteral("No password: set %1 or type it at the prompt.")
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
            throw AdminUsageError{QStringLiteral("The two passwords typed differ; nothing was changed.")};
    }
    return first;
}

int AdminCommandLine::run(const QStringList &arguments)
{
    try {
        AdminArguments p = AdminArguments::parse(arguments);
        if (p.flags.contains(QLatin1String("--help"))) {
            m_out << usage();
            m_out.flush();
            return 0;
        }
        if (p.words.isEmpty())
            throw AdminUsageError{QStringLiteral("No command given.")};
        return dispatch(p);
    } catch (const AdminUsageError &e) {
        // A usage error prints its message followed by the whole usage text.
        m_err << "vellomar-admin: " << e.message << "\n\n" << usage();
        m_err.flush();
        return 2;
    } catch (const DbError &e) {
        // Flushing the output first keeps anything already written, such as the rows a query
        // printed before failing, ahead of the error message.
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

// Compares the command word exactly, letter case counting; any word not listed is a usage error.
int AdminCommandLine::dispatch(AdminArguments &p)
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
    throw AdminUsageError{QStringLiteral("Unknown command '%1'.").arg(command)};
}

namespace {

// The open file engine, or the server's own tools named for what a file's command would do.
SqliteEngine &fileEngine(Engine &engine, const char *serverTools)
{
    // Succeeds only for a file engine. A server engine raises a DbError of kind Usage carrying the
    // given advice, which run reports with exit code 1.
    if (auto *file = dynamic_cast<SqliteEngine *>(&engine))
        return *file;
    throw DbError(QString::fromLatin1(serverTools), DbError::Kind::Usage);
}

} // namespace

int AdminCommandLine::backup(AdminArguments &p)
{
    p.expectWords(1);
    // The target is read before connect, so a missing --to is refused before any password is
    // asked.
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

int AdminCommandLine::check(AdminArguments &p)
{
    p.expectWords(1);
    auto engine = connect(p, true);
    const QStringList problems = DatabaseCheck::problems(*engine);
    for (const QString &line : problems)
        m_out << line << "\n";
    if (problems.isEmpty())
        m_out << "No problems found.\n";
    m_out.flush();
    // Exit code 1 when anything was found, so scripts can test the result.
    return problems.isEmpty() ? 0 : 1;
}

int AdminCommandLine::search(AdminArguments &p)
{
    // Two words: the whole search text is one argument, so several words to look for are given
    // quoted together.
    p.expectWords(2);
    const int limit = p.has(QStringLiteral("--limit"))
                          ? toCount(QStringLiteral("--limit"), p.value(QStringLiteral("--limit")))
                          : 50;
    const SearchQuery query = SearchQuery::parse(p.words[1]);
    // Refused before connecting, so no password is asked for a search that has nothing to look
    // for.
    if (query.isEmpty())
        throw AdminUsageError{QStringLiteral("'search' needs at least one word to look for.")};
    auto engine = connect(p, true);
    const std::vector<CallSearchHit> hits = CallSearch::find(*engine, query, limit);
    // The header names the six columns in the order the fields are joined below.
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

int AdminCommandLine::reindex(AdminArguments &p)
{
    p.expectWords(1);
    // Rebuilding writes, so the connection is read-write, and the statement timeout of 0 means no
    // limit.
    auto engine = connect(p, false);
    engine->setStatementTimeout(0);
    CallSearchIndex::rebuild(*engine);
    m_out << "The search index was made again from the calls.\n";
    m_out.flush();
    return 0;
}

int AdminCommandLine::compact(AdminArguments &p)
{
    p.expectWords(1);
    auto engine = connect(p, false);
    // The sizes in bytes come back before and after; a server engine is turned away by fileEngine
    // only after connecting.
    const auto [before, after] =
        fileEngine(*engine, "A database server reclaims unused space itself (autovacuum); to give "
                            "it back to the system, its owner runs VACUUM FULL.")
            .compact();
    m_out << "Compacted: " << before << " bytes before, " << after << " after\n";
    m_out.flush();
    return 0;
}

int AdminCommandLine::archive(AdminArguments &p)
{
    p.expectWords(1);
    // Qt::ISODate reads YYYY-MM-DD; a missing option has already been refused by required, and any
    // other unreadable text gives an invalid date.
    const QDate before = QDate::fromString(p.required(QStringLiteral("--resolved-before")), Qt::ISODate);
    if (!before.isValid())
        throw AdminUsageError{QStringLiteral("--resolved-before needs a date written YYYY-MM-DD.")};
    const QString into = p.required(QStringLiteral("--into"));
    auto engine = connect(p, false);
    // A batch job, as demo-data: however long the copy takes, it is not cut short.
    engine->setStatementTimeout(0);
    // Progress steps are shown only when stderr is a terminal; a run with stderr redirected gets
    // just the closing summary on stdout.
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
// Declared here because upgrade, below, uses both helpers, whose bodies come after it.
ConnectionInfo postgresConnection(const QMap<QString, QString> &options);
ConnectionInfo connectionOf(const AdminCommandLine &, const QMap<QString, QString> &options);
} // namespace

int AdminCommandLine::upgrade(AdminArguments &p)
{
    p.expectWords(1);
    std::pair<int, int> layouts;
    QString database;
    if (p.has(QStringLiteral("--server"))) {
        // The tables change: the database's owner, as for create.
        if (p.has(QStringLiteral("--user")))
            throw AdminUsageError{QStringLiteral("On a server, upgrade connects as --server says (the "
                                            "database's owner), without --user.")};
        const ConnectionInfo info = postgresConnection(p.options);
        database = PgConnection::value(PgConnection::parse(info.dataSource), "dbname");
        layouts = PostgresSchema::upgrade(info);
    } else {
        const ConnectionInfo info = connectionOf(*this, p.options);
        // A link file that names a server ends up here too, and is sent to --server instead.
        if (info.provider != QLatin1String(LinkFile::kSqliteProvider))
            throw AdminUsageError{QStringLiteral("On a server, give --server with a connection string "
                                            "that connects as the database's owner.")};
        {
            // Who may: the file's own administrators, checked by the workgroup (a file of any
            // layout opens to read).
            auto engine = connect(p, true);
            // The read-only engine serves only to check membership of CallAdmins. The static_cast
            // relies on the provider check above, and the inner block destroys the engine before
            // SqliteSchema::upgrade works on the file.
            static_cast<SqliteEngine &>(*engine).requireCallAdmins("upgrade");
        }
        database = info.dataSource;
        layouts = SqliteSchema::upgrade(info.dataSource);
    }
    // layouts holds the version before and the version after; when they are equal, nothing was
    // changed.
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
    // A blank or whitespace-only --server is refused here, with an example of the expected form.
    if (options.value(QStringLiteral("--server")).trimmed().isEmpty())
        throw AdminUsageError{QStringLiteral("--server needs a connection string, such as \"host=db1 dbname=calls\".")};
    const QString server = options.value(QStringLiteral("--server"));
    // Without --role-prefix, the one create gives the installation by default.
    const QString prefix =
        options.contains(QStringLiteral("--role-prefix"))
            ? options.value(QStringLiteral("--role-prefix"))
            : PostgresRoles::defaultPrefix(PgConnection::value(PgConnection::parse(server), "dbname"));
    // The prefix travels in the third field of ConnectionInfo, the one the file case fills with
    // the workgroup.
    return ConnectionInfo{QString::fromLatin1(LinkFile::kPostgresProvider), server, prefix};
}

// The options that name a connection, checked before any password is asked.
ConnectionInfo connectionOf(const AdminCommandLine &, const QMap<QString, QString> &options)
{
    const bool link = options.contains(QStringLiteral("--link"));
    const bool files = options.contains(QStringLiteral("--database")) ||
                       options.contains(QStringLiteral("--workgroup"));
    const bool server = options.contains(QStringLiteral("--server"));
    // Exactly one family of options may name the connection; --database and --workgroup together
    // count as one, so only a mix of families is refused here.
    if (int(link) + int(files) + int(server) > 1)
        throw AdminUsageError{QStringLiteral("Give one of --link, --database with --workgroup, or --server.")};
    // Refused even alongside --link, since the prefix is only read on the --server path.
    if (options.contains(QStringLiteral("--role-prefix")) && !server)
        throw AdminUsageError{QStringLiteral("--role-prefix goes with --server.")};
    if (link)
        return LinkFile::read(options.value(QStringLiteral("--link")));
    if (server)
        return postgresConnection(options);
    // Reached when neither --link nor --server is given; --database or --workgroup alone, or with
    // an empty value, ends here.
    if (options.value(QStringLiteral("--database")).isEmpty() ||
        options.value(QStringLiteral("--workgroup")).isEmpty())
        throw AdminUsageError{QStringLiteral("Name the database: --link UDL, or --database DB with --workgroup WG.")};
    return ConnectionInfo{QString::fromLatin1(LinkFile::kSqliteProvider),
                          options.value(QStringLiteral("--database")),
                          options.value(QStringLiteral("--workgroup"))};
}

} // namespace

int AdminCommandLine::create(AdminArguments &p)
{
    p.expectWords(1);
    if (p.has(QStringLiteral("--server")))
        return createOnServer(p);
    if (p.has(QStringLiteral("--role-prefix")))
        throw AdminUsageError{QStringLiteral("--role-prefix goes with --server.")};
    const QString database = p.required(QStringLiteral("--database"));
    const QString workgroup = p.required(QStringLiteral("--workgroup"));
    const QString admin = p.required(QStringLiteral("--admin"));
    const QString link = p.value(QStringLiteral("--link"));
    // The link file is checked before the password is asked and before anything is created, so a
    // refused link leaves no half-made database.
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

int AdminCommandLine::createOnServer(AdminArguments &p)
{
    // Mixing the two kinds of target is refused before the connection string is read.
    if (p.has(QStringLiteral("--database")) || p.has(QStringLiteral("--workgroup")))
        throw AdminUsageError{QStringLiteral("Give either --server or --database with --workgroup, not both.")};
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
        // The connection string is taken apart into its settings, and only the user and password
        // keys are dropped; everything else, such as the host and dbname, stays in the link.
        std::erase_if(settings, [](const auto &s) {
            return s.first == QLatin1String("user") || s.first == QLatin1String("password");
        });
        // The third field keeps the role prefix, so workstations using the link find the same
        // installation's roles.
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
    // Read-only or ReadWriteShared; no command here asks for any other mode.
    engine->open(info, user, pass, readOnly ? Engine::Mode::ReadOnly : Engine::Mode::ReadWriteShared);
    return engine;
}

} // namespace

// Checks in a fixed order: first the connection options, then --user, and only then the password.
// Usage errors therefore surface before any prompt. passwordUsed hands the password back to a
// caller that needs it again, as 'user passwd' does for the caller's own account.
std::unique_ptr<Engine> AdminCommandLine::connect(AdminArguments &p, bool readOnly, QString *passwordUsed)
{
    const ConnectionInfo info = connectionOf(*this, p.options);
    const QString userName = p.required(QStringLiteral("--user"));
    const QString pass = password("VELLOMAR_PASSWORD", QStringLiteral("Password for %1: ").arg(userName));
    if (passwordUsed)
        *passwordUsed = pass;
    return openEngine(info, userName, pass, readOnly);
}

QString AdminCommandLine::verbOf(const AdminArguments &p, const QStringList &verbs)
{
    const QString command = p.words.first();
    // The second word is the verb; missing or not listed, it is a usage error that names the
    // choices.
    if (p.words.size() < 2)
        throw AdminUsageError{QStringLiteral("'%1' needs one of: %2.").arg(command, verbs.join(QStringLiteral(", ")))};
    if (!verbs.contains(p.words[1]))
        throw AdminUsageError{QStringLiteral("Unknown '%1' command '%2'.").arg(command, p.words[1])};
    return p.words[1];
}

int AdminCommandLine::query(AdminArguments &p)
{
    p.expectWords(2);
    // One statement, on either engine: a server would run every one of several and print the
    // first result only, a file refuse them with a meaningless message.
    if (const int statements = SqlDialect::statementCount(p.words[1]); statements != 1)
        throw AdminUsageError{statements == 0
                             ? QStringLiteral("'query' needs a statement.")
                             : QStringLiteral("'query' runs one statement; the text holds %1. Run "
                                              "them one at a time.")
                                   .arg(statements)};
    // The default is kQueryTimeoutSeconds; "--timeout 0" gives 0, which lifts the limit.
    const int timeout = p.has(QStringLiteral("--timeout"))
                            ? toCount(QStringLiteral("--timeout"), p.value(QStringLiteral("--timeout")))
                            : kQueryTimeoutSeconds;
    // The connection is read-only only when --read-only is given; otherwise the statement may
    // write.
    auto engine = connect(p, p.has(QStringLiteral("--read-only")));
    engine->setStatementTimeout(timeout);
    QSqlQuery q = engine->select(p.words[1]);
    if (!q.isSelect()) {
        // For a statement other than a SELECT, the count Qt reports is printed; QSqlQuery gives -1
        // when the driver cannot tell.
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
    // Rows are printed as they are read, one line at a time, reusing a single buffer.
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
    // An error hit while fetching is raised after the rows already printed; run flushes them, then
    // reports the error with exit code 1.
    if (q.lastError().isValid())
        throw engine->errorOf(q);
    return 0;
}

int AdminCommandLine::user(AdminArguments &p)
{
    const QString verb = verbOf(p, {"list", "add", "delete", "passwd"});
    // list takes no further word; add, delete and passwd take the user's name.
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
        // The account in use, compared without regard to letter case, changes its password using
        // the current one; any other account is set directly.
        if (target.compare(engine->userName(), Qt::CaseInsensitive) == 0)
            catalog.changePassword(target, pass, newPass);
        else
            catalog.setPassword(target, newPass);
    }
    m_out.flush();
    return 0;
}

int AdminCommandLine::group(AdminArguments &p)
{
    const QString verb = verbOf(p, {"list", "join", "leave"});
    // join and leave take both USER and GROUP, so four words with the command and verb.
    p.expectWords(verb == QLatin1String("list") ? 2 : 4);
    // Refused before connecting, so no password is asked for a wrong combination.
    if (verb != QLatin1String("list") && p.has(QStringLiteral("--of")))
        throw AdminUsageError{QStringLiteral("--of belongs to 'group list'.")};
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

int AdminCommandLine::demoData(AdminArguments &p)
{
    p.expectWords(1);
    DemoDataOptions o;
    // Each count must be given and be 0 or more; the range checks happen before connecting.
    o.orgs = toCount(QStringLiteral("--orgs"), p.required(QStringLiteral("--orgs")));
    o.people = toCount(QStringLiteral("--people"), p.required(QStringLiteral("--people")));
    o.calls = toCount(QStringLiteral("--calls"), p.required(QStringLiteral("--calls")));
    o.actionsPerCall = toCount(QStringLiteral("--actions-per-call"),
                               p.required(QStringLiteral("--actions-per-call")));
    bool ok = false;
    // The seed is read as an unsigned 64-bit number; a sign, a fraction or an overflow is refused.
    o.seed = p.required(QStringLiteral("--seed")).toULongLong(&ok);
    if (!ok)
        throw AdminUsageError{QStringLiteral("--seed needs a whole number.")};
    if (p.has(QStringLiteral("--until"))) {
        o.until = QDate::fromString(p.value(QStringLiteral("--until")), Qt::ISODate);
        if (!o.until.isValid())
            throw AdminUsageError{QStringLiteral("--until needs a date written YYYY-MM-DD.")};
    }
    // Organisations with no people are allowed; people without any organisation are not.
    if (o.people > 0 && o.orgs == 0)
        throw AdminUsageError{QStringLiteral("People need at least one organisation (--orgs).")};
    auto engine = connect(p, false);
    engine->setStatementTimeout(0);   // a batch job, however large, not a window to keep alive
    QString lastStage;
    int lastTenth = -1;
    o.progress = [&](const QString &stage, qint64 done, qint64 total) {
        // A stage's progress is reduced to tenths: 1234 done of 5000 gives 2. A line is printed
        // only when the stage or the tenth changes, so about eleven lines per stage, and a total
        // of 0 counts as finished.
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
    // Set by the generator when the engine left gathering table statistics to the server.
    if (s.statisticsLeftToServer)
        m_out << "The server gathers the tables' statistics itself shortly; their owner may "
                 "run ANALYZE now.\n";
    m_out.flush();
    return 0;
}

// Always refuses with a DbError of kind Usage, which run reports with exit code 1; reports are
// written by ReportCommandLine, the report module's own command line.
int AdminCommandLine::report(AdminArguments &)
{
    // The command line's report module (ReportCommandLine) writes them; this one never loaded it.
    throw DbError(QStringLiteral("This command line writes no reports: they are laid out by "
                                 "vellomar-admin's report module."),
                  DbError::Kind::Usage);
}
