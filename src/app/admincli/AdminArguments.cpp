/*
 * Splits vellomar-admin's argument list into positional words, option values and flags in one
 * left-to-right pass, checked against the two fixed option lists below. parse raises
 * AdminUsageError at the first bad argument. commandOf runs the same parse but swallows that
 * error, so a caller can peek at the command word. required and expectWords then check a parsed
 * result against what one command needs.
 */
#include "AdminArguments.h"

namespace {

// Options that take a value, either in the next argument or after "=" in the same one.
const QStringList kValueOptions{"--database", "--workgroup", "--server", "--role-prefix",
                                "--admin", "--link", "--user",
                                "--orgs", "--people", "--calls", "--actions-per-call", "--seed",
                                "--until", "--of", "--name", "--from", "--to", "--call-id",
                                "--pdf", "--csv", "--timeout", "--to",
                                "--resolved-before", "--into", "--limit"};
// Options that take no value; parse records them in flags, never in options.
const QStringList kFlagOptions{"--read-only", "--help"};

} // namespace

AdminArguments AdminArguments::parse(const QStringList &arguments)
{
    AdminArguments p;
    // Set once "--" is seen; from then on every argument is a word, even one starting with "--".
    bool onlyWords = false;
    for (int i = 0; i < arguments.size(); ++i) {
        QString a = arguments[i];
        // Anything not starting with "--", such as "-x" or a lone "-", is a word, so options and
        // words may be interleaved in any order.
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
        // Only an "=" after at least one character splits: "--seed=7" gives "--seed" and "7";
        // "--server=host=db1" keeps "host=db1" whole; "--seed=" gives an empty value that still
        // counts as given.
        if (const qsizetype eq = a.indexOf(u'='); eq > 0) {
            value = a.mid(eq + 1);
            a = a.left(eq);
            hasValue = true;
        }
        if (kFlagOptions.contains(a)) {
            if (hasValue)
                throw AdminUsageError{QStringLiteral("%1 takes no value.").arg(a)};
            p.flags << a;
        } else if (kValueOptions.contains(a)) {
            if (!hasValue) {
                // Without "=", the next argument is taken as the value whatever it looks like, so
                // "--user --read-only" makes "--read-only" the user name.
                if (i + 1 >= arguments.size())
                    throw AdminUsageError{QStringLiteral("%1 needs a value.").arg(a)};
                value = arguments[++i];
            }
            if (p.options.contains(a))
                throw AdminUsageError{QStringLiteral("%1 is given twice.").arg(a)};
            p.options.insert(a, value);
        } else {
            throw AdminUsageError{QStringLiteral("Unknown option %1.").arg(a)};
        }
    }
    return p;
}

QString AdminArguments::commandOf(const QStringList &arguments)
{
    try {
        const AdminArguments p = parse(arguments);
        // --help wins over any command word, as in run(), which prints the usage before looking at
        // the words.
        return p.words.isEmpty() || p.flags.contains(QLatin1String("--help")) ? QString()
                                                                               : p.words.first();
    } catch (const AdminUsageError &) {
        return {};
    }
}

QString AdminArguments::required(const QString &o) const
{
    // An option written "--o=" is present but empty, and is refused just like a missing one.
    if (!options.contains(o) || options.value(o).isEmpty())
        throw AdminUsageError{QStringLiteral("%1 is required.").arg(o)};
    return options.value(o);
}

void AdminArguments::expectWords(int n) const
{
    // n counts the command word too, hence the n - 1 and size - 1 in the message: expectWords(2)
    // on a lone "query" reads "'query' takes 1 word(s) after it, not 0."
    if (words.size() != n)
        throw AdminUsageError{QStringLiteral("'%1' takes %2 word(s) after it, not %3.")
                                  .arg(words.join(u' ')).arg(n - 1).arg(words.size() - 1)};
}
