/*
 * Turns what a user typed into a search over all calls, run either on a SQLite full-text table or
 * on a PostgreSQL text-search table. SearchQuery::parse splits the text into terms, each a quoted
 * phrase or a run of non-space characters reduced to words by SearchWords, where a trailing star
 * makes the last word a prefix. sqliteMatch and postgresQuery write those terms in each engine's
 * match syntax. statement and parameters pair that text with the engine's SQL, a paging bound and
 * a row limit. find runs them and returns hits by descending CallID, each with a one-line snippet
 * whose marked matches bracketed can show as square brackets.
 */
#include "CallSearch.h"

#include "DbError.h"
#include "Engine.h"
#include "SchemaCatalog.h"
#include "SearchWords.h"

#include <QSqlError>
#include <QSqlQuery>

#include <limits>

namespace {

// One piece of typed text as a term: its words (more than one make a phrase).
void addTerm(std::vector<SearchQuery::Term> &terms, const QString &text)
{
    // Trimming first lets a star count even when spaces follow it, so "abc* " gives the prefix
    // term "abc".
    QString piece = text.trimmed();
    bool prefix = false;
    if (piece.endsWith(u'*')) {
        prefix = true;
        piece.chop(1);
    }
    SearchQuery::Term term{SearchWords::of(piece), false};
    // A piece with no words, such as a lone star or bare punctuation, adds no term, so every
    // stored term has at least one word.
    if (term.words.isEmpty())
        return;
    // A star after the last word of a piece, not after punctuation ("abc-*" reads "abc").
    term.prefix = prefix && !piece.isEmpty() && piece.back().isLetterOrNumber();
    terms.push_back(std::move(term));
}

} // namespace

SearchQuery SearchQuery::parse(const QString &typed)
{
    SearchQuery q;
    qsizetype i = 0;
    const qsizetype n = typed.size();
    while (i < n) {
        if (typed[i].isSpace()) {
            ++i;
            continue;
        }
        if (typed[i] == u'"') {
            // To the closing quote, or the end of what was typed; a star just after it makes
            // its last word a prefix.
            const qsizetype close = typed.indexOf(u'"', i + 1);
            const qsizetype end = close < 0 ? n : close;
            QString phrase = typed.mid(i + 1, end - i - 1);
            // An unclosed quote takes the rest of the text as its phrase.
            i = close < 0 ? n : close + 1;
            if (i < n && typed[i] == u'*') {
                phrase += u'*';
                ++i;
            }
            addTerm(q.m_terms, phrase);
            continue;
        }
        const qsizetype start = i;
        // A bare run also stops at a quote, so ab"cd" reads as the term "ab" followed by the
        // phrase "cd".
        while (i < n && !typed[i].isSpace() && typed[i] != u'"')
            ++i;
        addTerm(q.m_terms, typed.mid(start, i - start));
    }
    return q;
}

QString SearchQuery::sqliteMatch() const
{
    QStringList parts;
    for (const Term &t : m_terms)
        parts << u'"' + t.words.join(u' ') + u'"' + (t.prefix ? QStringLiteral("*") : QString());
    return parts.join(u' ');
}

QString SearchQuery::postgresQuery() const
{
    QStringList parts;
    for (const Term &t : m_terms) {
        QStringList words;
        for (qsizetype k = 0; k < t.words.size(); ++k) {
            QString w = t.words[k];
            // Backslashes and single quotes are doubled so that each word stays one quoted lexeme
            // in the to_tsquery text: o'neil becomes 'o''neil'.
            w.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("''"));
            words << u'\'' + w + u'\'' + (t.prefix && k == t.words.size() - 1 ? QStringLiteral(":*") : QString());
        }
        // A phrase's words must follow one another (<->) and every term must match (&): "abc def"
        // gh* gives ('abc' <-> 'def') & 'gh':*.
        parts << (words.size() > 1 ? u'(' + words.join(QStringLiteral(" <-> ")) + u')' : words.first());
    }
    return parts.join(QStringLiteral(" & "));
}

namespace CallSearch {
namespace {

// The search table's rowid is the CallID, so the limit and the paging bound apply to matches in
// descending CallID order.
const char *const kSqlite = R"(SELECT c.CallID, c.CallRef, c.OrgID, o.OrganizationName, c.StatusID,
s.Description, c.InputDate,
snippet("tblCallSearch", -1, char(2), char(3), '...', 16)
FROM "tblCallSearch" JOIN tblCall AS c ON c.CallID = "tblCallSearch".rowid
LEFT JOIN tblOrganization AS o ON o.OrgID = c.OrgID
LEFT JOIN tblValuesList AS s ON s.ValueID = c.StatusID
WHERE "tblCallSearch" MATCH :words AND "tblCallSearch".rowid < :before
ORDER BY "tblCallSearch".rowid DESC LIMIT :limit)";

// The server finds the matching documents through the GIN index of their words, or walks the
// calls newest first and tests each, whichever its statistics say is cheaper; the headline is
// made only for the rows shown.
const char *const kPostgres = R"(SELECT c.CallID, c.CallRef, c.OrgID, o.OrganizationName, c.StatusID,
s.Description, c.InputDate,
ts_headline('vellomar_search', x.notes || chr(10) || x.refs || chr(10) || x.organisation || chr(10) || x.people,
            q.q, :options)
FROM (SELECT d.callid, d.refs, d.organisation, d.people, d.notes FROM tblcallsearch AS d
      WHERE d.words @@ to_tsquery('vellomar_search', :words) AND d.callid < :before
      ORDER BY d.callid DESC LIMIT :limit) AS x
CROSS JOIN to_tsquery('vellomar_search', :words) AS q(q)
JOIN tblCall AS c ON c.CallID = x.callid
LEFT JOIN tblOrganization AS o ON o.OrgID = c.OrgID
LEFT JOIN tblValuesList AS s ON s.ValueID = c.StatusID
ORDER BY x.callid DESC)";

} // namespace

QString statement(SqlTarget target)
{
    return QString::fromLatin1(target == SqlTarget::PostgreSQL ? kPostgres : kSqlite);
}

QVariantMap parameters(SqlTarget target, const SearchQuery &query, int limit, int before)
{
    const bool server = target == SqlTarget::PostgreSQL;
    QVariantMap params{{QStringLiteral("words"), server ? query.postgresQuery() : query.sqliteMatch()},
                       {QStringLiteral("before"), before > 0 ? before : std::numeric_limits<int>::max()},
                       {QStringLiteral("limit"), limit}};
    if (server)
        params.insert(QStringLiteral("options"),
                      QStringLiteral("StartSel=%1, StopSel=%2, MaxWords=16, MinWords=6, ShortWord=0, "
                                     "MaxFragments=1, FragmentDelimiter=\" ... \"")
                          .arg(QChar(kMarkStart), QChar(kMarkEnd)));
    return params;
}

std::vector<CallSearchHit> find(Engine &engine, const SearchQuery &query, int limit, int before)
{
    std::vector<CallSearchHit> hits;
    // Nothing to search for, or no rows wanted, returns at once without touching the database.
    if (query.isEmpty() || limit <= 0)
        return hits;
    // Databases before schema version 5 have no search table, so this fails as a usage error
    // rather than an SQL one.
    if (engine.schemaVersion() < 5)
        throw DbError(QStringLiteral("This database has no index for searching all calls yet: "
                                     "an administrator adds it with 'vellomar-admin upgrade'."),
                      DbError::Kind::Usage);
    // Columns are read by position, so both statements must keep this select order.
    QSqlQuery q = engine.run(statement(engine.target()), parameters(engine.target(), query, limit, before));
    while (q.next()) {
        CallSearchHit h;
        h.callId = q.value(0).toInt();
        h.callRef = q.value(1).toString();
        h.orgId = q.value(2).toInt();
        h.organisation = q.value(3).toString();
        h.statusId = q.value(4).toInt();
        h.status = q.value(5).toString();
        h.inputDate = engine.fromEngine(q.value(6), SchemaCatalog::ColumnType::DateTime).toDateTime();
        // One line: the document's parts and the notes' own lines run on.
        h.snippet = q.value(7).toString().simplified();
        hits.push_back(std::move(h));
    }
    // An error met while stepping through rows shows only after the loop and is thrown as the
    // engine's error.
    if (q.lastError().isValid())
        throw engine.errorOf(q);
    return hits;
}

QString bracketed(const QString &snippet)
{
    QString out = snippet;
    // Swaps the marks for brackets, for display as plain text.
    out.replace(QChar(kMarkStart), u'[').replace(QChar(kMarkEnd), u']');
    return out;
}

} // namespace CallSearch
