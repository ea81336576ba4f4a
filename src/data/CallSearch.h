#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <vector>

enum class SqlTarget;

class Engine;

// What the user typed into the search of all calls: words that must all be found, "quoted
// phrases" whose words must come together in that order, and words ending in "*" that match
// every word they begin. Read with the index's own word rules (SearchWords), so that whatever
// is typed, only words reach the engine: never the syntax of its query language.
class SearchQuery
{
public:
    struct Term
    {
        QStringList words;       // folded; more than one: a phrase
        bool prefix = false;     // the last word matches as the start of a word
    };

    static SearchQuery parse(const QString &typed);

    bool isEmpty() const { return m_terms.empty(); }
    const std::vector<Term> &terms() const { return m_terms; }

    // The query for SQLite's full-text index: "word" "two words" "prefix"*.
    QString sqliteMatch() const;
    // The query for the server's text search: 'word' & 'two' <-> 'words' & 'prefix':*.
    QString postgresQuery() const;

private:
    std::vector<Term> m_terms;
};

struct CallSearchHit
{
    int callId = 0;
    QString callRef;
    int orgId = 0;              // 0: the call has no organisation
    QString organisation;
    int statusId = 0;
    QString status;
    QDateTime inputDate;
    // The text around the words found, each found word between kMarkStart and kMarkEnd.
    QString snippet;
};

namespace CallSearch {

inline constexpr char16_t kMarkStart = 0x02;
inline constexpr char16_t kMarkEnd = 0x03;

// Up to `limit` calls that match, newest first (by call number, which follows the order calls
// are logged in), starting after the call `before` (0: from the newest). Throws DbError.
std::vector<CallSearchHit> find(Engine &engine, const SearchQuery &query, int limit, int before = 0);

// The statement find() runs on that engine, in its own dialect, and its parameters by name.
QString statement(SqlTarget target);
QVariantMap parameters(SqlTarget target, const SearchQuery &query, int limit, int before = 0);

// The snippet with its marks as "[word]", for plain text.
QString bracketed(const QString &snippet);

} // namespace CallSearch
