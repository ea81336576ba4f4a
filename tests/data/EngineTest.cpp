/*
 * Checks the database Engine against a TestDatabase, a scratch folder holding a database file and
 * a workgroup file. The tests cover login through a link file with case rules for names and
 * passwords, clear messages for missing or mismatched files, archive mode on a folder made
 * read-only by ReadOnlyFolder, binding named parameters regardless of letter case, and errors
 * carrying the engine's own text.
 */
#include "TestDatabase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <unistd.h>

namespace {

// SHA-256 of the whole file, so a later comparison proves the file is byte for byte unchanged.
QByteArray digest(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// The user is added to the workgroup with a password and a group, then reached through a link file
// written from the database's connection info; forLinkFile fills info and picks the engine.
TEST(Engine, OpensThroughALinkFileAndRefusesWrongPasswords)
{
    TestDatabase db;
    db.addUser(QStringLiteral("carol"), QStringLiteral("secret1"), {QStringLiteral("CallUsers")});
    const QString link = db.path(QStringLiteral("vellomar.udl"));
    LinkFile::write(link, db.info());
    ConnectionInfo info;
    auto engine = Engine::forLinkFile(link, &info);
    // The name is found in any case and keeps the workgroup's spelling.
    EXPECT_NO_DB_ERROR(engine->open(info, QStringLiteral("CAROL"), QStringLiteral("secret1")));
    EXPECT_TRUE(engine->isOpen());
    EXPECT_EQ(engine->userName(), QStringLiteral("carol"));

    // Refused: the right password in other letter case, an empty password, an unknown name, and
    // other names with an empty password. Each must fail with the Login kind.
    const struct { const char *user; const char *password; } wrong[] = {
        {"carol", "Secret1"}, {"carol", ""}, {"nobody", "secret1"},
        {"Admin", ""}, {"Engine", ""}, {"Creator", ""}, {"CallAdmins", ""}};
    for (const auto &w : wrong) {
        SCOPED_TRACE(w.user);
        SqliteEngine e;
        try {
            e.open(db.info(), QString::fromUtf8(w.user), QString::fromUtf8(w.password));
            ADD_FAILURE() << "logged in";
        } catch (const DbError &err) {
            EXPECT_EQ(err.kind(), DbError::Kind::Login) << err.message().toStdString();
        }
        // A refused login must leave the engine closed.
        EXPECT_FALSE(e.isOpen());
    }
}

TEST(Engine, BadFilesGiveClearMessages)
{
    TestDatabase db;
    QFile text(db.path(QStringLiteral("notes.vdb")));
    text.open(QIODevice::WriteOnly);
    text.write(QByteArray("This is not a database, just some text that is long enough.\n").repeated(200));
    text.close();
    // A second workgroup file, used below where a workgroup stands in for the database.
    QFile::copy(db.workgroupPath(), db.path(QStringLiteral("copy.vwg")));

    struct Case { const char *what; ConnectionInfo info; const char *message; };
    // Each case has exactly one wrong part: a missing file, a file of the wrong kind in either
    // slot, or an unknown provider name.
    const Case cases[] = {
        {"missing database", {"SQLite", db.path("gone.vdb"), db.workgroupPath()}, "Could not find the database file"},
        {"missing workgroup", {"SQLite", db.databasePath(), db.path("gone.vwg")}, "Could not find the workgroup file"},
        {"text file as database", {"SQLite", db.path("notes.vdb"), db.workgroupPath()}, "not a database"},
        {"database as workgroup", {"SQLite", db.databasePath(), db.databasePath()}, "not a Vellomar workgroup"},
        {"workgroup as database", {"SQLite", db.workgroupPath(), db.path("copy.vwg")}, "not a Vellomar database"},
        {"unknown provider", {"Paradox", db.databasePath(), db.workgroupPath()}, "provider"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            auto e = Engine::forProvider(c.info.provider);
            // Boss with an empty password opens the archive in a later test, so a failure here
            // comes from the files, not from the login.
            e->open(c.info, QStringLiteral("Boss"), QString());
            ADD_FAILURE() << "opened";
        } catch (const DbError &err) {
            EXPECT_TRUE(err.message().contains(QLatin1String(c.message))) << err.message().toStdString();
        }
    }
    // A missing file is never created by trying to open it.
    EXPECT_FALSE(QFile::exists(db.path(QStringLiteral("gone.vdb"))));
}

// A folder nobody may write to, as a CD or a read-only share is, for as long as it lives. Root
// writes through permissions, so as root the folder is made immutable instead; where that is
// not possible either, locked() is false.
class ReadOnlyFolder
{
public:
    // Non-root users get only owner read and execute; root ignores those bits, so chattr +i is
    // tried instead. m_locked records whether either step worked.
    explicit ReadOnlyFolder(const QString &path) : m_path(path)
    {
        if (::geteuid() != 0)
            m_locked = QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        else
            m_locked = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
    }
    // Undoes only what the constructor managed, restoring owner write or clearing the immutable
    // flag, so the folder can be changed or removed afterwards.
    ~ReadOnlyFolder()
    {
        if (!m_locked)
            return;
        if (::geteuid() != 0)
            QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner);
        else
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
    }
    // Copying is disabled so that the unlock runs once, from the one owner.
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;
    bool locked() const { return m_locked; }

private:
    QString m_path;
    bool m_locked = false;
};

// An archive is a copy of a live database (in WAL mode, as every live one is), often on
// read-only media: it opens there, refuses writes, stays byte for byte as it was and leaves no
// file beside it.
TEST(Engine, ArchiveOpensFromReadOnlyMediaAndLeavesNothingBesideIt)
{
    // The row is written in an inner scope, so that engine is gone before the file is copied.
    TestDatabase db;
    {
        auto e = db.open();
        e->execute(QStringLiteral("INSERT INTO tblOrganization (OrganizationName) VALUES ('Old Co')"));
    }
    QDir(db.dir()).mkdir(QStringLiteral("cd"));
    const QString archive = db.path(QStringLiteral("cd/calls2001.vdb"));
    ASSERT_TRUE(QFile::copy(db.databasePath(), archive));
    const QByteArray before = digest(archive);
    const auto read = [&] {
        SqliteEngine e;
        e.open({QStringLiteral("SQLite"), archive, db.workgroupPath()}, QStringLiteral("Boss"), QString(),
               Engine::Mode::Archive);
        EXPECT_TRUE(e.isReadOnly());
        QSqlQuery q = e.select(QStringLiteral("SELECT OrganizationName FROM tblOrganization"));
        EXPECT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("Old Co"));
        // finish() releases the running select before the write attempt.
        q.finish();
        try {
            e.execute(QStringLiteral("DELETE FROM tblOrganization"));
            ADD_FAILURE() << "wrote to an archive";
        } catch (const DbError &err) {
            EXPECT_EQ(err.kind(), DbError::Kind::ReadOnly) << err.message().toStdString();
        }
    };
    const QStringList alone{QStringLiteral("calls2001.vdb")};
    // The first read runs while the folder is still writable, and the following check shows no
    // file was left beside the archive.
    EXPECT_NO_DB_ERROR(read());
    EXPECT_EQ(QDir(db.path(QStringLiteral("cd"))).entryList(QDir::Files), alone);
    {
        ReadOnlyFolder media(db.path(QStringLiteral("cd")));
        // Skipped where the folder could not be locked.
        if (media.locked()) {
            EXPECT_NO_DB_ERROR(read());
        }
    }
    EXPECT_EQ(QDir(db.path(QStringLiteral("cd"))).entryList(QDir::Files), alone);
    // Both reads left the archive's bytes as they were.
    EXPECT_EQ(digest(archive), before);
}

// :Name and :name both take the value given as NAME, and :N appears twice with a single value.
// :Missing is never given, and the count of 1 requires Notes IS :Missing to hold for the new row.
TEST(Engine, BindsParametersByNameWhereverAndHoweverTheyAreWritten)
{
    TestDatabase db;
    auto e = db.open();
    e->execute(QStringLiteral("INSERT INTO tblOrganization (OrganizationName, Town) VALUES (:Name, :name)"),
               {{QStringLiteral("NAME"), QStringLiteral("O'Brien & Co")}});
    QSqlQuery q = e->select(QStringLiteral("SELECT count(*) FROM tblOrganization WHERE OrganizationName = :N "
                                           "AND Town = :N AND Notes IS :Missing"),
                            {{QStringLiteral("n"), QStringLiteral("o'brien & co")}});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
}

// Each message carries SQLite's own wording. The foreign key error shows the constraint is
// enforced, and after close() every call fails with "not open".
TEST(Engine, EngineErrorsCarryTheEngineText)
{
    TestDatabase db;
    auto e = db.open();
    EXPECT_DB_ERROR(e->select(QStringLiteral("SELECT Nonsense FROM tblCall")), QStringLiteral("no such column: Nonsense"));
    EXPECT_DB_ERROR(e->execute(QStringLiteral("SELEC 1")), QStringLiteral("syntax error"));
    EXPECT_DB_ERROR(e->execute(QStringLiteral("INSERT INTO tblPerson (OrgID) VALUES (424242)")),
                    QStringLiteral("FOREIGN KEY constraint failed"));
    e->close();
    EXPECT_DB_ERROR(e->select(QStringLiteral("SELECT 1")), QStringLiteral("not open"));
}

} // namespace
