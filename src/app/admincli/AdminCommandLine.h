#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <memory>

class Engine;
struct AdminArguments;

// vellomar-admin: the administrator's command line. run() parses the arguments (options may
// stand before or after the positional words), does the work and returns the exit code:
// 0 success, 1 an engine error (its message on err), 2 bad usage (the usage on err).
class AdminCommandLine
{
public:
    // Asks for a secret; prompt is the text to show. Returns false when none could be read.
    using SecretReader = std::function<bool(const QString &prompt, QString *secret)>;

    AdminCommandLine(QTextStream &out, QTextStream &err, SecretReader readSecret);
    virtual ~AdminCommandLine() = default;
    AdminCommandLine(const AdminCommandLine &) = delete;
    AdminCommandLine &operator=(const AdminCommandLine &) = delete;

    int run(const QStringList &arguments);   // arguments without the program name

    // The exit code of a command stopped by Ctrl+C, as a shell reports a process it ended.
    static constexpr int kCancelled = 130;

    static QString usage();

    // The terminal reader: VELLOMAR_PASSWORD / VELLOMAR_NEW_PASSWORD are read by run(); this
    // prompts on the terminal with echo off, or reads one line of standard input.
    static bool readSecretFromTerminal(const QString &prompt, QString *secret);

protected:
    // The report command; this class writes none (ReportCommandLine does).
    virtual int report(AdminArguments &p);
    // Opens the connection the options name, as --user, asking for the password.
    std::unique_ptr<Engine> connect(AdminArguments &p, bool readOnly, QString *passwordUsed = nullptr);
    QTextStream &out() { return m_out; }
    QTextStream &err() { return m_err; }

private:
    int dispatch(AdminArguments &p);
    int create(AdminArguments &p);
    int createOnServer(AdminArguments &p);
    int query(AdminArguments &p);
    int user(AdminArguments &p);
    int group(AdminArguments &p);
    int demoData(AdminArguments &p);
    int backup(AdminArguments &p);
    int check(AdminArguments &p);
    int compact(AdminArguments &p);
    int upgrade(AdminArguments &p);
    int archive(AdminArguments &p);
    int search(AdminArguments &p);
    int reindex(AdminArguments &p);

    QString password(const char *envName, const QString &prompt);
    QString newPassword(const char *envName, const QString &prompt);
    static QString verbOf(const AdminArguments &p, const QStringList &verbs);

    QTextStream &m_out;
    QTextStream &m_err;
    SecretReader m_readSecret;
};
