#include "AdminCommands.h"
#include "AppSettings.h"
#include "CallsCommands.h"
#include "DirectoryCommands.h"
#include "ReportsCommands.h"
#include "LinkFile.h"
#include "PgConnection.h"
#include "Prompter.h"
#include "SqlDialect.h"
#include "TChangePasswordForm.h"
#include "TReportsListForm.h"
#include "TestStore.h"
#include "VellomarProgram.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QProcess>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <functional>

// Every command that reads or writes, run while the database fails in one way, then again once
// the failure is gone: the program stays up, says what happened once, keeps what was typed, and
// the same command then works, saving what was typed exactly once.
namespace {

// One way for the database to fail, put in place and taken away again.
struct Fault
{
    const char *name;
    std::function<void(const QString &table)> inject;
    std::function<void(const QString &table)> remove;
    bool writesOnly = false;    // a lock held elsewhere stops changes, not reading
    bool serverWide = false;    // every command fails, not only those of one table
};

// One command of the user's: what comes before it (a window opened, text typed), the command
// itself, and what must hold after it failed and after it worked.
struct Command
{
    const char *name;
    const char *table;                      // the table it cannot do without
    std::function<void()> prepare;          // before the fault
    std::function<void()> run;
    std::function<bool()> typedIsKept;      // after the failure; null: nothing was typed
    std::function<int()> timesSaved;        // after the retry; null: it saves nothing
    bool writes = false;
    const char *saidOnSuccess = nullptr;    // the message a command gives when it worked
    bool touchesTheDatabaseFile = true;     // false: only the server's own catalog
};

class ProgramUnderFault : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto p = std::make_unique<ScriptedPrompter>();
        prompter = p.get();
        Prompter::install(std::move(p));
        AppSettings::setStoreFile(store.path(QStringLiteral("settings.ini")));
        seed();
        LinkFile::write(store.path(QStringLiteral("vellomar.udl")), store.info());
        program = std::make_unique<VellomarProgram>(store.path(QStringLiteral("vellomar")));
        installCallsCommands(*program);
        installDirectoryCommands(*program);
        installAdminCommands(*program);
        installReportsCommands(*program);
        program->splashMilliseconds = 0;
        program->form().show();
        int logins = 0;
        ASSERT_TRUE(program->FormShow([&](SessionState &s) {
            if (logins++)
                return false;
            s.UserName = QStringLiteral("Boss");
            s.Password = store.adminPassword();
            return true;
        }));
        ASSERT_TRUE(prompter->messages.isEmpty()) << prompter->texts().join(u'|').toStdString();
    }

    void TearDown() override
    {
        dialogs.stop();
        program.reset();
        owner.reset();
        other.reset();
        AppSettings::setStoreFile(QString());
    }

    void seed()
    {
        owner = store.open();
        const auto value = [&](const char *description) {
            QSqlQuery q = owner->select(
                QStringLiteral("SELECT ValueID FROM tblValuesList WHERE Description = :d"),
                {{QStringLiteral("d"), QString::fromLatin1(description)}});
            return q.next() ? q.value(0) : QVariant();
        };
        owner->execute(QStringLiteral("INSERT INTO tblOrganization (OrganizationName, Phone) "
                                      "VALUES ('Acme', '0100')"));
        owner->execute(QStringLiteral("INSERT INTO tblPerson (OrgID, FirstName, LastName, PersonTypeID) "
                                      "VALUES (1, 'Carol', 'Contact', :t)"),
                       {{QStringLiteral("t"), value("Contact")}});
        owner->execute(QStringLiteral("INSERT INTO tblCall (OrgID, DueDate, StatusID, InputDate, Notes) "
                                      "VALUES (1, #12-12-2026 09:00:00#, :s, #12-10-2026 08:00:00#, "
                                      "'first call')"),
                       {{QStringLiteral("s"), value("Open")}});
    }

    int count(const QString &table, const QString &condition) const
    {
        QSqlQuery q = owner->select(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, condition));
        return q.next() ? q.value(0).toInt() : -1;
    }

    template <typename T> T *window(QPointer<QWidget> &ref) const
    {
        return qobject_cast<T *>(ref.data());
    }
    TKELDMainMDIForm &form() { return program->form(); }
    // A command, and the window's updates that follow it (the commands it enables).
    void trigger(const char *command)
    {
        form().action(QLatin1String(command))->trigger();
        QApplication::processEvents();
    }

    // Closes whatever window a command left open, saving nothing.
    void closeEditors()
    {
        for (QPointer<QWidget> *ref : {&form().CallForm, &form().ActionsForm, &form().OrgForm})
            if (ref->data())
                if (auto *cancel = ref->data()->findChild<QPushButton *>(QStringLiteral("CancelButton")))
                    cancel->click();
        QApplication::processEvents();
    }

    // Dialogs a command opens (a report's dates, its preview) are answered OK as they come.
    void answerDialogs()
    {
        dialogs.setInterval(20);
        QObject::connect(&dialogs, &QTimer::timeout, [this] {
            auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (auto *password = qobject_cast<TChangePasswordForm *>(d)) {
                password->OldPasswordEdit->setText(currentPassword);
                password->NewPasswordEdit->setText(currentPassword + u'x');
                password->VerifyEdit->setText(currentPassword + u'x');
                password->OKButton->click();
            } else if (d) {
                d->accept();
            }
        });
        dialogs.start();
    }

    // The commands, each typing a text of its own that tells one run from another.
    std::vector<Command> commands(const QString &mark)
    {
        const QString callNotes = QStringLiteral("call typed while %1").arg(mark);
        const QString actionNotes = QStringLiteral("action typed while %1").arg(mark);
        const QString orgName = QStringLiteral("Acme %1").arg(mark).left(50);
        return {
            {"Refresh All", "tblCall", [this] { trigger("CallsActions1"); },
             [this] { trigger("RefreshAll"); }, nullptr, nullptr},
            {"open the Values List", "tblValuesList", [this] { closeAll(); },
             [this] { trigger("ValuesList1"); }, nullptr, nullptr},
            {"open the Reports list", "tblReport", [this] { closeAll(); },
             [this] { trigger("ListReports"); }, nullptr, nullptr},
            {"preview a report", "tblCall",
             [this] {
                 closeAll();
                 trigger("ListReports");
             },
             [this] {
                 if (auto *list = window<TReportsListForm>(form().ReportsListForm))
                     list->PreViewToolButton->click();
             },
             nullptr, nullptr},
            editorCommand("save a new call", "tblCall", {"CallsActions1", "CallsAddNew"},
                          form().CallForm, "NotesDBMemo", callNotes, "Notes"),
            editorCommand("save a new action", "tblAction", {"CallsActions1", "ActionsAddNew"},
                          form().ActionsForm, "NotesDBMemo", actionNotes, "Notes"),
            editorCommand("save an organisation", "tblOrganization", {"OrgsPeople1"},
                          form().OrgForm, "OrganizationNameDBEdit", orgName, "OrganizationName"),
            {"change the password", "", [] {}, [this] { trigger("ChangePasswordAction"); }, nullptr,
             [this] {
                 try {
                     store.open(QStringLiteral("Boss"), currentPassword + u'x');
                     currentPassword += u'x';
                     return 1;
                 } catch (const DbError &) {
                     return 0;
                 }
             },
             true, "Password Changed", false},
        };
    }

    // A record typed into an editor window (the commands open it; the text goes into the named
    // edit, replacing what it held) and saved with the window's Done button.
    Command editorCommand(const char *name, const char *table, std::vector<const char *> opening,
                          QPointer<QWidget> &editor, const char *edit, const QString &typed,
                          const char *column)
    {
        const auto field = [&editor, edit]() -> QWidget * {
            return editor ? editor->findChild<QWidget *>(QLatin1String(edit)) : nullptr;
        };
        const auto text = [field] {
            QWidget *w = field();
            if (auto *line = qobject_cast<QLineEdit *>(w))
                return line->text();
            if (auto *memo = qobject_cast<QPlainTextEdit *>(w))
                return memo->toPlainText();
            return QString();
        };
        return {name, table,
                [this, opening, field, typed] {
                    closeAll();
                    for (const char *command : opening)
                        trigger(command);
                    QWidget *w = field();
                    ASSERT_NE(w, nullptr);
                    if (auto *line = qobject_cast<QLineEdit *>(w))
                        line->selectAll();
                    QTest::keyClicks(w, typed);
                },
                [&editor] {
                    if (editor)
                        if (auto *done = editor->findChild<QPushButton *>(QStringLiteral("DoneButton")))
                            done->click();
                },
                [&editor, text, typed] { return editor && editor->isVisible() && text() == typed; },
                [this, table, column, typed] {
                    return count(QLatin1String(table),
                                 QStringLiteral("%1 = '%2'").arg(QLatin1String(column), typed));
                },
                true};
    }

    void closeAll()
    {
        closeEditors();
        form().ReleaseChildWindows();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Runs every command the fault applies to, as described at the top.
    void runEveryCommandUnder(const Fault &fault)
    {
        answerDialogs();
        for (const Command &c : commands(QLatin1String(fault.name))) {
            if ((fault.writesOnly && !c.writes) || (!fault.serverWide && !c.touchesTheDatabaseFile))
                continue;
            SCOPED_TRACE(std::string(c.name) + " while " + fault.name);
            c.prepare();
            prompter->messages.clear();
            const QString table = QLatin1String(c.table);
            fault.inject(table);
            c.run();
            QApplication::processEvents();
            EXPECT_EQ(prompter->messages.size(), 1) << prompter->texts().join(u'|').toStdString();
            if (c.typedIsKept)
                EXPECT_TRUE(c.typedIsKept());
            fault.remove(table);
            if (c.timesSaved)
                EXPECT_EQ(c.timesSaved(), 0);

            prompter->messages.clear();
            if (!c.typedIsKept)     // a command that keeps nothing is simply given again
                c.prepare();
            c.run();
            QApplication::processEvents();
            EXPECT_EQ(prompter->texts(), c.saidOnSuccess ? QStringList{QLatin1String(c.saidOnSuccess)}
                                                         : QStringList{});
            if (c.timesSaved)
                EXPECT_EQ(c.timesSaved(), 1);
            closeAll();
        }
    }

    // A table renamed by someone else and given its name back.
    Fault tableGone()
    {
        return {"the table is gone",
                [this](const QString &t) {
                    store.runAsOwner(*owner, QStringLiteral("ALTER TABLE %1 RENAME TO %1_gone").arg(t));
                },
                [this](const QString &t) {
                    store.runAsOwner(*owner, QStringLiteral("ALTER TABLE %1_gone RENAME TO %1").arg(t));
                }};
    }

    // Another workstation in the middle of a change to the same table.
    Fault lockHeld()
    {
        return {"another workstation holds a lock",
                [this](const QString &t) {
                    other = store.open();
                    other->beginTransaction();
                    if (store.isPostgres())
                        other->run(QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE").arg(t));
                    else
                        other->execute(QStringLiteral("DELETE FROM %1 WHERE 1 = 0").arg(t));
                },
                [this](const QString &) {
                    other->rollback();
                    other.reset();
                },
                true};
    }

    // The server out of reach: every session cut off and no new one let in, until it is back.
    Fault serverAway()
    {
        const auto allow = [this](bool on) {
            QSqlDatabase postgres = store.server()->superuser(QStringLiteral("postgres"));
            const QString database = store.server()->databaseName();
            PgConnection::run(postgres, QStringLiteral("ALTER DATABASE %1 WITH ALLOW_CONNECTIONS %2")
                                            .arg(SqlDialect::quoteIdentifier(database),
                                                 on ? QStringLiteral("true") : QStringLiteral("false")));
            if (!on)
                PgConnection::run(postgres, QStringLiteral("SELECT pg_terminate_backend(pid) FROM "
                                                           "pg_stat_activity WHERE datname = ?"),
                                  {database});
        };
        return {"the server is away", [allow](const QString &) { allow(false); },
                [allow](const QString &) { allow(true); }, false, true};
    }

    // The database file can no longer be written (made immutable: even its owner cannot).
    Fault fileReadOnly()
    {
        const auto immutable = [this](bool on) {
            const QString path = store.info().dataSource;
            for (const QString &file : {path, path + QStringLiteral("-wal")})
                ASSERT_EQ(QProcess::execute(QStringLiteral("chattr"),
                                            {on ? QStringLiteral("+i") : QStringLiteral("-i"), file}),
                          0);
        };
        return {"the file is read-only", [immutable](const QString &) { immutable(true); },
                [immutable](const QString &) { immutable(false); }, true};
    }

    // The database file moved away by someone, and put back.
    Fault fileGone()
    {
        const auto move = [this](bool away) {
            const QString path = store.info().dataSource;
            const QString elsewhere = path + QStringLiteral(".away");
            ASSERT_TRUE(away ? QFile::rename(path, elsewhere) : QFile::rename(elsewhere, path));
        };
        return {"the file is gone", [move](const QString &) { move(true); },
                [move](const QString &) { move(false); }};
    }

    TestStore store;
    std::unique_ptr<Engine> owner;    // the seeding connection, also the one that looks
    std::unique_ptr<Engine> other;    // another workstation
    ScriptedPrompter *prompter = nullptr;
    std::unique_ptr<VellomarProgram> program;
    QTimer dialogs;
    QString currentPassword = store.adminPassword();
};

TEST_F(ProgramUnderFault, ATableGoneFromUnderEveryCommand)
{
    runEveryCommandUnder(tableGone());
}

TEST_F(ProgramUnderFault, AnotherWorkstationHoldingALockOnEveryChange)
{
    runEveryCommandUnder(lockHeld());
}

TEST_F(ProgramUnderFault, TheServerAwayDuringEveryCommand)
{
    if (!store.isPostgres())
        GTEST_SKIP() << "a file has no server";
    runEveryCommandUnder(serverAway());
}

TEST_F(ProgramUnderFault, TheFileGoneDuringEveryCommand)
{
    if (store.isPostgres())
        GTEST_SKIP() << "a server's files are its own";
    runEveryCommandUnder(fileGone());
}

TEST_F(ProgramUnderFault, TheFileMadeReadOnlyDuringEveryChange)
{
    if (store.isPostgres())
        GTEST_SKIP() << "a server's files are its own";
    if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), store.info().dataSource}) != 0)
        GTEST_SKIP() << "chattr cannot change this file system's attributes here";
    runEveryCommandUnder(fileReadOnly());
}

} // namespace
