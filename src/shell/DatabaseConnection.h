#pragma once

#include "Engine.h"
#include "SessionState.h"

#include <functional>
#include <memory>

class Dataset;

// ADOConnection1: the program's one connection, and the ways it is opened.
//
// The live link file lives beside the program, named after it with ".udl". When it is missing it
// is written from the "DataSource" and "SystemDb" settings; an existing one is used unchanged.
class DatabaseConnection
{
public:
    DatabaseConnection();
    ~DatabaseConnection();

    Engine *engine() const { return m_engine.get(); }   // stable for the whole run once made
    bool isOpen() const { return m_engine && m_engine->isOpen(); }
    bool isReadOnly() const { return isOpen() && m_engine->isReadOnly(); }
    // Whether the connection goes to a database server, where an archive is another database
    // of the server rather than a file.
    bool isServer() const;

    // Asks for a user name and password; false on Cancel.
    using LoginDialog = std::function<bool(SessionState &)>;

    // Finds or writes the link file and logs in, asking again after every failure until it
    // works or the user cancels. False: start-up must end (the reason was shown).
    bool ConnectDatabase(SessionState &session, const QString &programPath, const LoginDialog &login);

    // Writes a link file for the engine's provider naming a database and a workgroup.
    static void WriteLinkFile(const QString &linkFile, const QString &provider,
                              const QString &dataSource, const QString &systemDb);

    // Closes and opens on a link file with the session's user and password.
    void openLinkFile(const QString &linkFile, const SessionState &session, Engine::Mode mode);
    void close();

    // The link file an archive gets: beside the program, named after the archive, never the
    // live link file itself.
    static QString archiveLinkFile(const QString &programPath, const QString &archivePath,
                                   const QString &liveLinkFile);

    static QString liveLinkFile(const QString &programPath);

    // The same for an archive that is a database on the server, named after that database.
    static QString serverArchiveLinkFile(const QString &programPath, const QString &databaseName,
                                         const QString &liveLinkFile);
    // Where a server archive is: the live connection with only the database name changed.
    static ConnectionInfo serverArchiveInfo(const ConnectionInfo &live, const QString &databaseName);
    // The server's databases, other than the live one, that the logged-in user may connect to;
    // empty when the server cannot tell.
    QStringList serverDatabases(const QString &liveDatabase) const;

    // Opens a connection of its own to the database and closes it again: throws the engine's
    // error when the session's user cannot open it in that mode.
    static void checkOpens(const ConnectionInfo &info, const SessionState &session, Engine::Mode mode);

private:
    std::unique_ptr<Engine> m_engine;
};

// Opens every dataset bound to the connection, in order, except the scratch query and the two
// category tables (by name), leaving open ones as they are.
void ConnectAll(const QList<Dataset *> &datasets);

// The plain message of a failed login.
inline constexpr const char *kLoginFailedText =
    "                Login Failed\r\nCheck User Name and Password";
