#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// Bad usage of vellomar-admin: the message goes out with the usage text, exit code 2.
struct AdminUsageError
{
    QString message;
};

// vellomar-admin's arguments read: the positional words (the command first), the options with
// their values and the flags. Options may stand before or after the words, written "--o V" or
// "--o=V"; after "--" everything is a word.
struct AdminArguments
{
    QStringList words;
    QMap<QString, QString> options;
    QStringList flags;

    // Raises AdminUsageError for an unknown option, a missing value or an option given twice.
    static AdminArguments parse(const QStringList &arguments);
    // The command word, or empty when there is none, --help was asked or the arguments are
    // wrong (run() then says why).
    static QString commandOf(const QStringList &arguments);

    bool has(const QString &o) const { return options.contains(o) || flags.contains(o); }
    QString value(const QString &o) const { return options.value(o); }
    QString required(const QString &o) const;   // AdminUsageError when absent or empty
    void expectWords(int n) const;              // AdminUsageError unless n words were given
};
