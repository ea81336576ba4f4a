/*
 * Translates statements written in the program's SQL dialect (# date literals, [names], + joining
 * texts, true and false) into SQLite or PostgreSQL text, and answers questions about such
 * statements. jetTokens lexes the text and refuses an unterminated token. Translator then runs
 * marking passes that note, by token index, which "+" joins text, what must be written after a
 * token and how aliases are spelt. run() renders each token once, applying those marks and
 * rewriting date differences. A Translator is built for one statement and run once.
 */
#include "SqlDialect.h"

#include "DateTimeText.h"
#include "DbError.h"
#include "SchemaCatalog.h"
#include "SqlJoinOrder.h"
#include "SqlLexer.h"

#include <QHash>
#include <QSet>
#include <vector>

namespace {

using Token = SqlLexer::Token;
using Tok = SqlLexer::Token::Kind;

// The statement's tokens; throws DbError where the text ends inside a string, a name, a date
// literal or a comment.
std::vector<Token> jetTokens(const QString &sql)
{
    std::vector<Token> out = SqlLexer::tokens(sql, SqlLexer::Dialect::Jet);
    if (!out.empty() && !out.back().closed) {
        const Token &open = out.back();
        // The first character tells a bracketed name from a backticked one or a string; the
        // position counts from 1, so an unclosed "[Notes" at the very start reads position 1.
        const QChar mark = open.text.front();
        const QString what = open.kind == Tok::Space  ? QStringLiteral("unterminated comment")
                             : open.kind == Tok::Date ? QStringLiteral("unterminated date literal")
                             : mark == u'['           ? QStringLiteral("unterminated [name]")
                             : mark == u'`'           ? QStringLiteral("unterminated `name`")
                                                      : QStringLiteral("unterminated string");
        throw DbError(
            QStringLiteral("Syntax error in SQL: %1 at position %2").arg(what).arg(open.begin + 1),
            DbError::Kind::Usage);
    }
    return out;
}

// The text between two marks, a mark inside it doubled.
QString enclosed(const QString &text, QChar mark)
{
    // Example: O'Brien with mark ' becomes 'O''Brien'.
    QString q = text;
    q.replace(mark, QString(2, mark));
    return mark + q + mark;
}

// Case-insensitive. A word listed here is never taken as an alias, never accepted as part of a
// column chain to spell out, and never quoted as a name on PostgreSQL.
bool isKeyword(const QString &word)
{
    static const QSet<QString> keywords{
        QStringLiteral("select"), QStringLiteral("from"),  QStringLiteral("where"),
        QStringLiteral("and"),    QStringLiteral("or"),    QStringLiteral("not"),
        QStringLiteral("as"),     QStringLiteral("on"),    QStringLiteral("join"),
        QStringLiteral("inner"),  QStringLiteral("left"),  QStringLiteral("right"),
        QStringLiteral("outer"),  QStringLiteral("order"), QStringLiteral("by"),
        QStringLiteral("group"),  QStringLiteral("having"), QStringLiteral("like"),
        QStringLiteral("is"),     QStringLiteral("null"),  QStringLiteral("in"),
        QStringLiteral("exists"), QStringLiteral("between"), QStringLiteral("asc"),
        QStringLiteral("desc"),   QStringLiteral("distinct"), QStringLiteral("update"),
        QStringLiteral("set"),    QStringLiteral("insert"), QStringLiteral("into"),
        QStringLiteral("values"), QStringLiteral("delete"), QStringLiteral("true"),
        QStringLiteral("false"),  QStringLiteral("union"), QStringLiteral("all"),
        QStringLiteral("case"),   QStringLiteral("when"),  QStringLiteral("then"),
        QStringLiteral("else"),   QStringLiteral("end"),   QStringLiteral("limit")};
    return keywords.contains(word.toLower());
}

// A name chain such as tblCall.[ResolvedDate] or [tblPerson_1].[LastName]: [first, last] token
// indexes, spaces not allowed inside.
struct Span
{
    size_t first;
    size_t last;
};

// The dot must follow the name directly, so a space ends the chain: tblCall.[ResolvedDate]
// starting at tblCall gives first at that token and last two tokens on.
Span chainStartingAt(const std::vector<Token> &t, size_t start)
{
    size_t last = start;
    while (last + 2 < t.size() && t[last + 1].isOp(QLatin1String(".")) && t[last + 2].isName())
        last += 2;
    return {start, last};
}

// -1 when there is no significant token before; Space tokens, which also carry comments, are
// skipped.
qsizetype prevSignificant(const std::vector<Token> &t, qsizetype i)
{
    for (--i; i >= 0; --i)
        if (t[size_t(i)].kind != Tok::Space)
            return i;
    return -1;
}

qsizetype nextSignificant(const std::vector<Token> &t, qsizetype i)
{
    for (++i; i < qsizetype(t.size()); ++i)
        if (t[size_t(i)].kind != Tok::Space)
            return i;
    return -1;
}

// By name alone across every table: Description and Notes count, DueDate does not.
bool isTextColumnName(const QString &name)
{
    for (const auto &table : SchemaCatalog::tables())
        for (const auto &c : table.columns)
            if ((c.type == SchemaCatalog::ColumnType::Text ||
                 c.type == SchemaCatalog::ColumnType::Memo) &&
                name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

// Every table and column name, lower-cased, gathered once.
bool isSchemaName(const QString &name)
{
    static const QSet<QString> names = [] {
        QSet<QString> s;
        for (const auto &table : SchemaCatalog::tables()) {
            s.insert(QString::fromLatin1(table.name).toLower());
            for (const auto &c : table.columns)
                s.insert(QString::fromLatin1(c.name).toLower());
        }
        return s;
    }();
    return names.contains(name.toLower());
}

// Words that follow AS inside CAST(... AS type): not names.
bool isTypeName(const QString &word)
{
    static const QSet<QString> types{
        QStringLiteral("integer"), QStringLiteral("int"),     QStringLiteral("bigint"),
        QStringLiteral("smallint"), QStringLiteral("text"),   QStringLiteral("varchar"),
        QStringLiteral("char"),    QStringLiteral("character"), QStringLiteral("double"),
        QStringLiteral("real"),    QStringLiteral("numeric"), QStringLiteral("decimal"),
        QStringLiteral("date"),    QStringLiteral("timestamp"), QStringLiteral("boolean"),
        QStringLiteral("float")};
    return types.contains(word.toLower());
}

class Translator
{
public:
    // Lexing happens here, so a malformed statement throws before any pass runs.
    Translator(const QString &sql, SqlTarget target) : m_t(jetTokens(sql)), m_target(target) {}

    // The passes only record marks; output is written in one pass afterwards. markNullsPlaces runs
    // before markLikeEscapes because it stores with insert while markLikeEscapes appends, so a
    // LIKE pattern that ends an ORDER BY term keeps both texts.
    QString run()
    {
        markConcatenation();
        if (m_target == SqlTarget::SQLite) {
            markColumnAliases();
        } else {
            collectAliases();
            markNullsPlaces();
            markLikeEscapes();
        }
        QString out;
        out.reserve(int(m_t.size()) * 6);
        for (size_t i = 0; i < m_t.size(); ++i) {
            // A date difference replaces the whole left-minus-right range; i jumps to its last
            // token, and text marked after that token is still written.
            if (const auto diff = dateDifferenceAt(i)) {
                out += diff->text;
                i = diff->last;
            } else {
                out += render(i);
                // Only SQLite fills m_aliasAfter: tblCall.InputDate comes out as
                // "tblCall"."InputDate" AS "InputDate".
                if (const auto alias = m_aliasAfter.constFind(i); alias != m_aliasAfter.constEnd())
                    out += QStringLiteral(" AS ") + quoteName(*alias);
            }
            out += m_textAfter.value(i);
        }
        return out;
    }

private:
    struct Rewritten
    {
        QString text;
        size_t last;
    };

    // "+" between a string literal or a text column and anything else joins texts.
    void markConcatenation()
    {
        // Only the significant token right before and right after each "+" is looked at: in
        // [First] + " " + [Last] both signs join text because of the string between them.
        for (size_t i = 0; i < m_t.size(); ++i) {
            if (!m_t[i].isOp(QLatin1String("+")))
                continue;
            const qsizetype p = prevSignificant(m_t, qsizetype(i));
            const qsizetype n = nextSignificant(m_t, qsizetype(i));
            if (p < 0 || n < 0)
                continue;
            if (isTextOperand(size_t(p)) || isTextOperand(size_t(n)))
                m_concat.insert(i);
        }
    }

    // A select-list item that is just a qualified column, such as tblCall.InputDate, is named
    // after the column. SQLite gives such a column another name ("InputDate:2") when its table
    // sits in a parenthesised join with other tables that have a column of that name, so the
    // name is spelt out.
    void markColumnAliases()
    {
        static const QSet<QString> listEnds{QStringLiteral("from"), QStringLiteral("where"),
                                            QStringLiteral("group"), QStringLiteral("having"),
                                            QStringLiteral("order"), QStringLiteral("union"),
                                            QStringLiteral("limit"), QStringLiteral("into")};
        // Each SELECT's list is read at the SELECT's own depth, from the next token to a clause
        // word such as FROM or to the parenthesis that closes its subquery; commas at that depth
        // split items, and nested tokens stay inside their item.
        for (size_t i = 0; i < m_t.size(); ++i) {
            if (!m_t[i].isWord(QLatin1String("select")))
                continue;
            std::vector<size_t> item;
            const int depth = m_t[i].depth;
            for (size_t j = i + 1; j < m_t.size() && m_t[j].depth >= depth; ++j) {
                const Token &tok = m_t[j];
                const bool outer = tok.depth == depth;
                if (outer && tok.kind == Tok::Word && listEnds.contains(tok.value().toLower()))
                    break;
                if (outer && tok.isOp(QLatin1String(","))) {
                    aliasIfQualifiedColumn(item);
                    item.clear();
                } else if (tok.kind != Tok::Space) {
                    item.push_back(j);
                }
            }
            aliasIfQualifiedColumn(item);
        }
    }

    // Takes the item by value because it drops a leading DISTINCT or ALL. The rest must alternate
    // name, dot, name with an odd count of at least 3, no name a bare keyword: tblCall.InputDate
    // qualifies; tblCall.InputDate AS D has a word where a dot belongs and is left alone.
    void aliasIfQualifiedColumn(std::vector<size_t> item)
    {
        if (!item.empty() && (m_t[item.front()].isWord(QLatin1String("distinct")) ||
                              m_t[item.front()].isWord(QLatin1String("all"))))
            item.erase(item.begin());
        if (item.size() < 3 || item.size() % 2 == 0)
            return;
        for (size_t k = 0; k < item.size(); ++k) {
            const Token &tok = m_t[item[k]];
            const bool ok = k % 2 == 0
                                ? tok.isName() && !(tok.kind == Tok::Word && isKeyword(tok.value()))
                                : tok.isOp(QLatin1String("."));
            if (!ok)
                return;
        }
        m_aliasAfter.insert(item.back(), m_t[item.back()].value());
    }

    // PostgreSQL folds bare names to lower case. A name the statement gives with AS (a column
    // or a table alias) keeps its spelling, so that a result column is called as written
    // ("OwnerName"); every mention of it in the statement is quoted the same way.
    void collectAliases()
    {
        // Skips names after AS that are table or column names, keywords or CAST types. Example: AS
        // OwnerName stores ownername -> OwnerName, and every later OwnerName or ownername is
        // written "OwnerName". Two aliases differing only in case keep the later spelling.
        for (size_t i = 0; i < m_t.size(); ++i) {
            if (!m_t[i].isWord(QLatin1String("as")))
                continue;
            const qsizetype n = nextSignificant(m_t, qsizetype(i));
            if (n < 0 || !m_t[size_t(n)].isName())
                continue;
            const QString name = m_t[size_t(n)].value();
            const bool word = m_t[size_t(n)].kind == Tok::Word;
            if (isSchemaName(name) || (word && (isKeyword(name) || isTypeName(name))))
                continue;
            m_aliases.insert(name.toLower(), name);
        }
    }

    // A LIKE pattern has no escape character in the program's statements (nor on SQLite): "%"
    // and "_" are its only marks and a backslash is text. PostgreSQL takes the backslash as an
    // escape unless told otherwise, so a pattern given as a literal or a parameter without an
    // ESCAPE of its own gets ESCAPE ''.
    void markLikeEscapes()
    {
        // A pattern that is a column or an expression gets nothing; only the one significant token
        // after the pattern is checked.
        for (size_t i = 0; i < m_t.size(); ++i) {
            if (!m_t[i].isWord(QLatin1String("like")))
                continue;
            const qsizetype pattern = nextSignificant(m_t, qsizetype(i));
            if (pattern < 0 || (m_t[size_t(pattern)].kind != Tok::String &&
                                m_t[size_t(pattern)].kind != Tok::Param))
                continue;
            const qsizetype after = nextSignificant(m_t, pattern);
            if (after >= 0 && (m_t[size_t(after)].isWord(QLatin1String("escape")) ||
                               m_t[size_t(after)].isOp(QLatin1String("+"))))
                continue;   // says so already, or the pattern goes on
            m_textAfter[size_t(pattern)] += QStringLiteral(" ESCAPE ''");
        }
    }

    // The program's statements expect NULL below every value, first in an ascending order and
    // last in a descending one, where PostgreSQL puts it above every value. Every ORDER BY term
    // (outer, nested or of a window) that does not say where NULL goes is told so.
    void markNullsPlaces()
    {
        static const QSet<QString> clauseEnds{
            QStringLiteral("limit"), QStringLiteral("offset"), QStringLiteral("union"),
            QStringLiteral("intersect"), QStringLiteral("except"), QStringLiteral("fetch"),
            QStringLiteral("for"), QStringLiteral("rows"), QStringLiteral("range"),
            QStringLiteral("groups"), QStringLiteral("window")};
        // Walks each ORDER BY at the depth of BY: commas there split terms; a closing parenthesis,
        // a semicolon or a clause word ends the clause. Nested tokens only move termLast, so the
        // text lands after a function's closing parenthesis. Example: ORDER BY tblCall.DueDate,
        // tblCall.CallID gives each term NULLS FIRST.
        for (size_t i = 0; i < m_t.size(); ++i) {
            if (!m_t[i].isWord(QLatin1String("order")))
                continue;
            const qsizetype by = nextSignificant(m_t, qsizetype(i));
            if (by < 0 || !m_t[size_t(by)].isWord(QLatin1String("by")))
                continue;
            const int depth = m_t[size_t(by)].depth;
            std::vector<size_t> term;   // its significant tokens at the clause's own depth
            size_t termLast = 0;        // its last significant token at any depth
            for (size_t j = size_t(by) + 1; j < m_t.size() && m_t[j].depth >= depth; ++j) {
                const Token &tok = m_t[j];
                if (tok.kind == Tok::Space)
                    continue;
                const bool outer = tok.depth == depth;
                const bool ends =
                    tok.isOp(QLatin1String(";")) ||
                    (tok.kind == Tok::Word && clauseEnds.contains(tok.value().toLower()));
                if (outer && ends)
                    break;
                if (outer && tok.isOp(QLatin1String(","))) {
                    placeNulls(term, termLast);
                    term.clear();
                    continue;
                }
                if (outer)
                    term.push_back(j);
                termLast = j;
            }
            placeNulls(term, termLast);
            // Scanning resumes just after BY, so an ORDER BY nested inside this clause is found
            // too.
            i = size_t(by);
        }
    }

    // DESC as the term's last outer token gives NULLS LAST, anything else NULLS FIRST; a term that
    // already has NULLS FIRST or NULLS LAST is left alone.
    void placeNulls(const std::vector<size_t> &term, size_t termLast)
    {
        if (term.empty())
            return;
        for (size_t k = 0; k + 1 < term.size(); ++k)
            if (m_t[term[k]].isWord(QLatin1String("nulls")) &&
                (m_t[term[k + 1]].isWord(QLatin1String("first")) ||
                 m_t[term[k + 1]].isWord(QLatin1String("last"))))
                return;   // says so already
        m_textAfter.insert(termLast, m_t[term.back()].isWord(QLatin1String("desc"))
                                         ? QStringLiteral(" NULLS LAST")
                                         : QStringLiteral(" NULLS FIRST"));
    }

    // Parameters, numbers and other tokens never count as text; a name counts when some table has
    // a text or memo column of that name.
    bool isTextOperand(size_t i) const
    {
        const Token &tok = m_t[i];
        if (tok.kind == Tok::String)
            return true;
        if (tok.isName())
            return isTextColumnName(tok.value());
        return false;
    }

    // tblCall.[ResolvedDate]-tblCall.[InputDate]: the elapsed time as real days.
    std::optional<Rewritten> dateDifferenceAt(size_t i) const
    {
        // Both sides must be name chains whose last name is a date-time column somewhere in the
        // schema; spaces may stand around the minus. SQLite subtracts julianday values; PostgreSQL
        // divides the interval's seconds by 86400, so stamps 36 hours apart give 1.5 either way.
        if (!m_t[i].isName())
            return std::nullopt;
        // A name right after a dot sits inside a chain, which was already tried from its start.
        if (i >= 2 && m_t[i - 1].isOp(QLatin1String(".")))
            return std::nullopt;   // not the start of a chain
        const Span left = chainStartingAt(m_t, i);
        if (!SchemaCatalog::isDateTimeColumn(m_t[left.last].value()))
            return std::nullopt;
        const qsizetype minus = nextSignificant(m_t, qsizetype(left.last));
        if (minus < 0 || !m_t[size_t(minus)].isOp(QLatin1String("-")))
            return std::nullopt;
        const qsizetype rightStart = nextSignificant(m_t, minus);
        if (rightStart < 0 || !m_t[size_t(rightStart)].isName())
            return std::nullopt;
        const Span right = chainStartingAt(m_t, size_t(rightStart));
        if (!SchemaCatalog::isDateTimeColumn(m_t[right.last].value()))
            return std::nullopt;
        const QString a = renderRange(left);
        const QString b = renderRange(right);
        QString text;
        if (m_target == SqlTarget::SQLite)
            text = QStringLiteral("(julianday(%1) - julianday(%2))").arg(a, b);
        else
            text = QStringLiteral("CAST(EXTRACT(EPOCH FROM (%1 - %2)) / 86400 AS double precision)")
                       .arg(a, b);
        return Rewritten{text, right.last};
    }

    QString renderRange(Span s) const
    {
        QString out;
        for (size_t i = s.first; i <= s.last; ++i)
            out += render(i);
        return out;
    }

    QString render(size_t i) const
    {
        const Token &tok = m_t[i];
        switch (tok.kind) {
        case Tok::Space:
        case Tok::Number:
        case Tok::Param:
            return tok.text;
        case Tok::String:
            // value() is the literal's content, so every string comes out single-quoted with inner
            // single quotes doubled.
            return SqlDialect::quoteString(tok.value());
        case Tok::Date: {
            // The date text is converted to its stored form, and one that cannot be read throws;
            // SQLite gets that form as a plain string, PostgreSQL as a TIMESTAMP literal.
            const auto stored = DateTimeText::jetLiteralToStorage(tok.value());
            if (!stored)
                throw DbError(QStringLiteral("Syntax error in date in query expression '%1'.")
                                  .arg(tok.text),
                              DbError::Kind::Usage);
            if (m_target == SqlTarget::SQLite)
                return SqlDialect::quoteString(*stored);
            return QStringLiteral("TIMESTAMP ") + SqlDialect::quoteString(*stored);
        }
        case Tok::Name:
            // Bracketed or backticked names: an AS spelling wins (only PostgreSQL records any),
            // else the name is quoted, lower-cased on PostgreSQL.
            if (const auto alias = m_aliases.constFind(tok.value().toLower());
                alias != m_aliases.constEnd())
                return SqlDialect::quoteIdentifier(*alias);
            return quoteName(tok.value());
        case Tok::Word: {
            const QString lower = tok.value().toLower();
            // true and false become 1 and 0 on SQLite, TRUE and FALSE on PostgreSQL.
            if (lower == QLatin1String("true") || lower == QLatin1String("false")) {
                if (m_target == SqlTarget::SQLite)
                    return lower == QLatin1String("true") ? QStringLiteral("1") : QStringLiteral("0");
                return tok.value().toUpper();
            }
            // On PostgreSQL a bare table or column name is quoted in lower case and an alias in
            // its AS spelling; other words, and every bare word on SQLite, are written as they
            // stand.
            if (m_target == SqlTarget::PostgreSQL && !isKeyword(tok.value())) {
                if (isSchemaName(tok.value()))
                    return quoteName(tok.value());
                if (const auto alias = m_aliases.constFind(tok.value().toLower());
                    alias != m_aliases.constEnd())
                    return SqlDialect::quoteIdentifier(*alias);
            }
            return tok.text;
        }
        case Tok::Op:
            // A "+" marked as joining texts becomes ||; == becomes = on PostgreSQL only.
            if (m_concat.contains(i))
                return QStringLiteral("||");
            if (tok.text == QLatin1String("==") && m_target == SqlTarget::PostgreSQL)
                return QStringLiteral("=");
            return tok.text;
        }
        return tok.text;
    }

    // Lower-cases every name on PostgreSQL, in the schema or not.
    QString quoteName(const QString &name) const
    {
        return SqlDialect::quoteIdentifier(m_target == SqlTarget::PostgreSQL ? name.toLower()
                                                                              : name);
    }

    std::vector<Token> m_t;
    SqlTarget m_target;
    // Indexes of the "+" signs that join texts.
    QSet<size_t> m_concat;
    QHash<size_t, QString> m_aliasAfter;   // token index -> the column name to spell out after it
    QHash<size_t, QString> m_textAfter;    // token index -> text written after it
    QHash<QString, QString> m_aliases;     // PostgreSQL: lower-case name -> the spelling after AS
};

} // namespace

// Only SQLite output goes on to SqlJoinOrder::forSqlite; PostgreSQL gets the Translator's text as
// it is.
QString SqlDialect::translate(const QString &jetSql, SqlTarget target)
{
    const QString native = Translator(jetSql, target).run();
    // SQLite walks the left side of a RIGHT JOIN and scans the right side for each of its rows.
    return target == SqlTarget::SQLite ? SqlJoinOrder::forSqlite(native) : native;
}

// Names come in order of first appearance. With everySpelling, prmID and PRMID are both listed;
// without it only the first spelling is kept.
QStringList SqlDialect::parameterNames(const QString &jetSql, bool everySpelling)
{
    const Qt::CaseSensitivity cs = everySpelling ? Qt::CaseSensitive : Qt::CaseInsensitive;
    QStringList names;
    for (const Token &t : jetTokens(jetSql))
        if (t.kind == Tok::Param) {
            bool seen = false;
            for (const QString &n : names)
                seen = seen || n.compare(t.value(), cs) == 0;
            if (!seen)
                names << t.value();
        }
    return names;
}

// Counts runs of significant tokens between semicolons, so a trailing semicolon, an empty text or
// one of blanks alone adds nothing: "SELECT 1; SELECT 2;" gives 2.
int SqlDialect::statementCount(const QString &jetSql)
{
    int count = 0;
    bool inStatement = false;
    for (const Token &t : jetTokens(jetSql)) {
        if (t.isOp(QLatin1String(";"))) {
            inStatement = false;
        } else if (t.kind != Tok::Space && !inStatement) {
            inStatement = true;
            ++count;
        }
    }
    return count;
}

// Unlike the Translator's quoting, only names found in the schema are lower-cased on PostgreSQL,
// so an alias such as OwnerName keeps its case.
QString SqlDialect::quoteName(const QString &name, SqlTarget target)
{
    const bool folded = target == SqlTarget::PostgreSQL && isSchemaName(name);
    return quoteIdentifier(folded ? name.toLower() : name);
}

QString SqlDialect::quoteIdentifier(const QString &name) { return enclosed(name, u'"'); }

QString SqlDialect::bracketName(const QString &name) { return u'[' + name + u']'; }

QString SqlDialect::quoteString(const QString &text) { return enclosed(text, u'\''); }

// Only single quotes are doubled and no quotes are added, for text placed inside a literal; % and
// _ pass through unchanged. Example: O'Brien gives O''Brien.
QString SqlDialect::escapeLikeText(const QString &text)
{
    QString q = text;
    q.replace(u'\'', QStringLiteral("''"));
    return q;
}
