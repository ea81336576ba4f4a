/*
 * Finds the outermost ORDER BY of a statement, cuts it off, and reads its terms into columns.
 * findOuter and withoutOuter scan the native-dialect tokens and count only those at depth zero, so
 * an ORDER BY inside parentheses is passed over. columns reads its terms through a Reader that
 * drops closed space tokens and walks the rest with a cursor, giving nothing unless each term is a
 * plain or table-qualified name with its optional direction and NULLS placement.
 */
#include "SqlOrderBy.h"

#include "SqlLexer.h"

namespace SqlOrderBy {
namespace {

using Token = SqlLexer::Token;
using Kind = SqlLexer::Token::Kind;

// Reads the terms one name or mark at a time, past blanks and comments (a comment the text
// ends in is kept, and reads as nothing the terms hold).
class Reader
{
public:
    explicit Reader(QStringView text)
    {
        for (Token &t : SqlLexer::tokens(text.toString(), SqlLexer::Dialect::Native))
            if (t.kind != Kind::Space || !t.closed)
                m_t.push_back(std::move(t));
    }

    bool atEnd() const { return m_at == m_t.size(); }
    bool take(QLatin1String mark)
    {
        if (atEnd() || !m_t[m_at].isOp(mark))
            return false;
        ++m_at;
        return true;
    }
    // A bare or double-quoted name.
    std::optional<QString> name()
    {
        if (atEnd() || !m_t[m_at].isName() || !m_t[m_at].closed)
            return std::nullopt;
        return m_t[m_at++].value();
    }
    // The bare keyword, when it comes next.
    bool keyword(QLatin1String word)
    {
        if (atEnd() || !m_t[m_at].isWord(word))
            return false;
        ++m_at;
        return true;
    }

private:
    std::vector<Token> m_t;
    size_t m_at = 0;
};

} // namespace

std::optional<Clause> findOuter(const QString &sql)
{
    const std::vector<Token> t = SqlLexer::tokens(sql, SqlLexer::Dialect::Native);
    // Text that ends inside a string, name or comment gives nothing.
    if (!t.empty() && !t.back().closed)
        return std::nullopt;
    std::optional<Clause> found;
    const auto significantAfter = [&t](size_t i) {
        while (++i < t.size() && t[i].kind == Kind::Space) {
        }
        return i;
    };
    // The scan goes on after a match, so the last ORDER BY at depth zero wins.
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i].depth != 0 || !t[i].isWord(QLatin1String("ORDER")))
            continue;
        const size_t by = significantAfter(i);
        // The clause runs from ORDER to the end of BY, with any comment between them.
        if (by < t.size() && t[by].isWord(QLatin1String("BY")))
            found = Clause{t[i].begin, t[by].end()};
    }
    return found;
}

QString withoutOuter(const QString &sql)
{
    const auto clause = findOuter(sql);
    // Everything from ORDER onward goes, terms included.
    return clause ? sql.left(clause->start) : sql;
}

std::optional<std::vector<Column>> columns(QStringView terms)
{
    Reader r(terms);
    std::vector<Column> out;
    do {
        Column c;
        auto first = r.name();
        if (!first)
            return std::nullopt;
        if (r.take(QLatin1String("."))) {
            auto second = r.name();
            if (!second)
                return std::nullopt;
            c.table = *first;
            c.column = *second;
        } else {
            c.column = *first;
        }
        if (r.keyword(QLatin1String("DESC")))
            c.descending = true;
        else
            r.keyword(QLatin1String("ASC"));
        // These defaults are SQLite's: NULLs first when ascending, last when descending.
        c.nullsFirst = !c.descending;
        if (r.keyword(QLatin1String("NULLS"))) {
            if (r.keyword(QLatin1String("FIRST")))
                c.nullsFirst = true;
            else if (r.keyword(QLatin1String("LAST")))
                c.nullsFirst = false;
            else
                return std::nullopt;
        }
        out.push_back(c);
    } while (r.take(QLatin1String(",")));
    // Anything left over, such as "a COLLATE NOCASE" or "a + b", makes the whole list unreadable.
    if (!r.atEnd())
        return std::nullopt;
    return out;
}

} // namespace SqlOrderBy
