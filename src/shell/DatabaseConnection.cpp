/*
 * Opens the application's database through a link file named after the program, writing one from
 * the session's settings when it is missing, and then offers the login dialog again until the
 * engine opens or the dialog is refused. The first open creates an Engine from the link file's
 * provider; later opens reuse it and must name the same provider. Helpers derive archive link file
 * paths beside the program, list a server's other databases and test a connection with a separate
 * engine.
 */
#include "DatabaseConnection.h"

#include "Dataset.h"
#include "LinkFile.h"
#include "PgConnection.h"
#include "Prompter.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

namespace {

// A link file beside the program named after an archive, never the live link file itself.
QString linkFileBesideProgram(const QString &programPath, const QString &archiveName,
                              const QString &liveLinkFile)
{
    // For program /app/vm.exe and archive "vm", /app/vm.udl would be the live link file, so
    // /app/vm.archive.udl is used instead.
    const QDir folder = QFileInfo(programPath).absoluteDir();
    QString path = folder.filePath(archiveName + QStringLiteral(".udl"));
    if (QFileInfo(path).absoluteFilePath() == QFileInfo(liveLinkFile).absoluteFilePath())
        path = folder.filePath(archiveName + QStringLiteral(".archive.udl"));
    return path;
}

} // namespace

DatabaseConnection::DatabaseConnection() = default;

DatabaseConnection::~DatabaseConnection() = default;

QString DatabaseConnection::liveLinkFile(const QString &programPath)
{
    const QFileInfo program(programPath);
    // completeBaseName drops only the last suffix: /app/vm.v2.exe gives /app/vm.v2.udl.
    return program.absoluteDir().filePath(program.completeBaseName() + QStringLiteral(".udl"));
}

void DatabaseConnection::WriteLinkFile(const QString &linkFile, const QString &provider,
                                       const QString &dataSource, const QString &systemDb)
{
    LinkFile::write(linkFile, ConnectionInfo{provider, dataSource, systemDb});
}

bool DatabaseConnection::ConnectDatabase(SessionState &session, const QString &programPath,
                                         const LoginDialog &login)
{
    session.LinkFile = liveLinkFile(programPath);
    if (!QFileInfo::exists(session.LinkFile)) {
        // A missing link file is written only when both settings values are present, and it always
        // names the SQLite provider.
        if (session.DataSource.isEmpty() || session.SystemDb.isEmpty()) {
            Prompter::instance().message(
                QStringLiteral("Did not find registry entries for the database\r\n        Please "
                               "contact your administrator\r\n     You may need to reinstall Vellomar"),
                Prompter::Kind::Error);
            return false;
        }
        WriteLinkFile(session.LinkFile, QString::fromLatin1(LinkFile::kSqliteProvider),
                      session.DataSource, session.SystemDb);
    }
    // Any engine already open is closed before the first login.
    close();
    for (;;) {
        // isOpen() is checked at the top, so a successful open ends the loop on the next pass;
        // only a refused login dialog returns false.
        if (isOpen())
            return true;
        if (!login(session))
            return false;
        // Login and not-found failures show the generic login text and other database errors their
        // own message; any other standard exception also shows the login text, and each failure
        // leads to the dialog again.
        try {
            openLinkFile(session.LinkFile, session, Engine::Mode::ReadWriteShared);
        } catch (const DbError &e) {
            // A refusal that names its cause (a database of another layout, a file held in
            // another mode, a server away) says it: the user name and password were not the
            // trouble.
            if (e.kind() == DbError::Kind::Login || e.kind() == DbError::Kind::NotFound)
                Prompter::instance().message(QString::fromLatin1(kLoginFailedText));
            else
                Prompter::instance().message(e.message(), Prompter::Kind::Error);
        } catch (const std::exception &) {
            Prompter::instance().message(QString::fromLatin1(kLoginFailedText));
        }
    }
}

void DatabaseConnection::openLinkFile(const QString &linkFile, const SessionState &session,
                                      Engine::Mode mode)
{
    ConnectionInfo info = LinkFile::read(linkFile);
    // Relative paths in a link file are taken from the link file's folder.
    const QDir base = QFileInfo(linkFile).absoluteDir();
    // For the SQLite provider, relative paths are resolved against the link file's folder: data.db
    // in a link file in /app becomes /app/data.db; an empty systemDb stays empty.
    if (info.provider.compare(QLatin1String(LinkFile::kSqliteProvider), Qt::CaseInsensitive) == 0) {
        info.dataSource = base.absoluteFilePath(info.dataSource);
        if (!info.systemDb.isEmpty())
            info.systemDb = base.absoluteFilePath(info.systemDb);
    }
    // The first open fixes the engine by provider. Later ones compare case-insensitively with the
    // engine's provider, which counts as matching while it is still empty.
    if (!m_engine) {
        m_engine = Engine::forProvider(info.provider);
    } else if (info.provider.compare(m_engine->connectionInfo().provider.isEmpty()
                                         ? info.provider : m_engine->connectionInfo().provider,
                                     Qt::CaseInsensitive) != 0) {
        throw DbError(QStringLiteral("The link file %1 names the provider %2; this connection uses %3.")
                          .arg(linkFile, info.provider, m_engine->connectionInfo().provider));
    }
    m_engine->open(info, session.UserName, session.Password, mode);
}

void DatabaseConnection::close()
{
    if (m_engine)
        m_engine->close();
}

QString DatabaseConnection::archiveLinkFile(const QString &programPath, const QString &archivePath,
                                            const QString &liveLinkFile)
{
    return linkFileBesideProgram(programPath, QFileInfo(archivePath).completeBaseName(), liveLinkFile);
}

bool DatabaseConnection::isServer() const
{
    // Only a PostgreSQL engine counts as a server; with no engine yet, the answer is false.
    return m_engine && m_engine->target() == SqlTarget::PostgreSQL;
}

QString DatabaseConnection::serverArchiveLinkFile(const QString &programPath,
                                                  const QString &databaseName,
                                                  const QString &liveLinkFile)
{
    // A server's database name may hold any character; the file name keeps the safe ones.
    QString base = databaseName;
    // A name such as "old db/q1" becomes "old_db_q1"; letters and digits outside ASCII are kept,
    // since isLetterOrNumber accepts them.
    for (QChar &c : base)
        if (!(c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.'))
            c = u'_';
    return linkFileBesideProgram(programPath, base, liveLinkFile);
}

ConnectionInfo DatabaseConnection::serverArchiveInfo(const ConnectionInfo &live,
                                                     const QString &databaseName)
{
    // Only dbname changes; the other connection settings, the provider and systemDb come from the
    // live info.
    PgConnection::Settings settings = PgConnection::parse(live.dataSource);
    PgConnection::setValue(settings, "dbname", databaseName);
    return {live.provider, PgConnection::toString(settings), live.systemDb};
}

QStringList DatabaseConnection::serverDatabases(const QString &liveDatabase) const
{
    QStringList out;
    if (!isServer() || !isOpen())
        return out;
    try {
        // Lists the databases the user may connect to, leaving out templates, those refusing
        // connections and the live one, which is passed as a bound parameter.
        QSqlQuery q = m_engine->run(QStringLiteral(
            "SELECT datname FROM pg_database WHERE datallowconn AND NOT datistemplate "
            "AND has_database_privilege(oid, 'CONNECT') AND datname <> :live ORDER BY datname"),
            {{QStringLiteral("live"), liveDatabase}});
        while (q.next())
            out << q.value(0).toString();
    } catch (const DbError &) {
        // The list is a convenience: the name can still be typed.
    }
    return out;
}

void DatabaseConnection::checkOpens(const ConnectionInfo &info, const SessionState &session,
                                    Engine::Mode mode)
{
    // A separate engine leaves the current connection untouched; a failure to open propagates to
    // the caller.
    std::unique_ptr<Engine> probe = Engine::forProvider(info.provider);
    probe->open(info, session.UserName, session.Password, mode);
}

void ConnectAll(const QList<Dataset *> &datasets)
{
    for (Dataset *d : datasets) {
        const QString name = d->objectName();
        // These three datasets are skipped by object name and left in whatever state they are in.
        if (name == QLatin1String("ADOQuery1") || name == QLatin1String("ValueCategoryADOTable") ||
            name == QLatin1String("ValueListADOTable"))
            continue;
        // Only inactive datasets are opened, so a second call opens none of those already open.
        if (!d->isActive())
            d->open();
    }
}
