#include "SqlJoinOrder.h"

#include <memory>
#include <optional>
#include <vector>

namespace {

struct Token
{
    enum Kind { Space, Text, Word, Other } kind;
    qsizetype begin = 0;
    qsizetype end = 0;      // one past the last character
};

// Blanks and comments, quoted strings and names, words, and single characters otherwise.
std::vector<Token> tokenize(const QString &s)
{
    std::vector<Token> tokens;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype start = i;
        const QChar c = s[i];
        Token::Kind kind = Token::Other;
        if (c.isSpace()) {
            while (i < n && s[i].isSpace())
                ++i;
            kind = Token::Space;
        } else if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            while (i < n && s[i] != u'\n')
                ++i;
            kind = Token::Space;
        } else if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const qsizetype close = s.indexOf(QStringLiteral("*/"), i + 2);
            i = close < 0 ? n : close + 2;
            kind = Token::Space;
        } else if (c == u'\'' || c == u'"') {
            ++i;
            while (i < n) {
                if (s[i] == c) {
                    if (i + 1 < n && s[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            i = std::min(i + 1, n);
            kind = c == u'"' ? Token::Word : Token::Text;   // a quoted name reads as a word
        } else if (c.isLetterOrNumber() || c == u'_') {
            while (i < n && (s[i].isLetterOrNumber() || s[i] == u'_' || s[i] == u'$'))
                ++i;
            kind = Token::Word;
        } else {
            ++i;
        }
        tokens.push_back({kind, start, i});
    }
    return tokens;
}

struct Node
{
    // a table: its text (name, alias); a join: left, right, condition
    qsizetype begin = 0, end = 0;
    std::unique_ptr<Node> left, right;
    QString joinWords;      // "LEFT JOIN", "INNER JOIN", "JOIN"
    QString condition;
    bool parenthesised = false;
    bool isJoin() const { return left != nullptr; }
};

class FromParser
{
public:
    FromParser(const QString &sql, const std::vector<Token> &tokens, size_t from, size_t end)
        : m_sql(sql), m_t(tokens), m_i(from), m_end(end)
    {
    }

    // The whole clause as one join tree; nothing when it holds what the rewrite leaves alone.
    std::unique_ptr<Node> parse()
    {
        auto node = joinExpression();
        if (!node || skipSpace() != m_end)
            return nullptr;
        return node;
    }

    bool sawRightJoin() const { return m_sawRight; }

private:
    size_t skipSpace()
    {
        while (m_i < m_end && m_t[m_i].kind == Token::Space)
            ++m_i;
        return m_i;
    }

    QString text(size_t i) const
    {
        return m_sql.mid(m_t[i].begin, m_t[i].end - m_t[i].begin);
    }

    bool isWord(size_t i, const char *word) const
    {
        return i < m_end && m_t[i].kind == Token::Word && text(i).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    bool isChar(size_t i, char16_t c) const
    {
        return i < m_end && m_t[i].kind == Token::Other && m_sql[m_t[i].begin] == QChar(c);
    }

    size_t nextAfter(size_t i) const
    {
        ++i;
        while (i < m_end && m_t[i].kind == Token::Space)
            ++i;
        return i;
    }

    // Where a join begins: [LEFT|RIGHT|INNER [OUTER]] JOIN; anything else ends the chain.
    bool joinStartsAt(size_t i) const
    {
        return isWord(i, "JOIN") || isWord(i, "LEFT") || isWord(i, "RIGHT") || isWord(i, "INNER") ||
               isWord(i, "FULL") || isWord(i, "CROSS") || isWord(i, "NATURAL") || isChar(i, u',');
    }

    std::unique_ptr<Node> joinExpression()
    {
        auto node = primary();
        while (node) {
            size_t i = skipSpace();
            if (i >= m_end || isChar(i, u')'))
                return node;
            QString words;
            if (isWord(i, "LEFT") || isWord(i, "RIGHT") || isWord(i, "INNER")) {
                words = text(i).toUpper();
                i = nextAfter(i);
                if (isWord(i, "OUTER"))
                    i = nextAfter(i);
            } else if (!isWord(i, "JOIN")) {
                return nullptr;   // a comma, CROSS, FULL, NATURAL or something unknown
            }
            if (!isWord(i, "JOIN"))
                return nullptr;
            m_i = i + 1;
            auto right = primary();
            if (!right)
                return nullptr;
            i = skipSpace();
            if (!isWord(i, "ON"))
                return nullptr;
            m_i = i + 1;
            const std::optional<QString> condition = conditionText();
            if (!condition)
                return nullptr;
            auto join = std::make_unique<Node>();
            if (words == QLatin1String("RIGHT")) {
                m_sawRight = true;
                join->left = std::move(right);
                join->right = std::move(node);
                join->joinWords = QStringLiteral("LEFT JOIN");
            } else {
                join->left = std::move(node);
                join->right = std::move(right);
                join->joinWords = words.isEmpty() ? QStringLiteral("JOIN") : words + QStringLiteral(" JOIN");
            }
            join->condition = *condition;
            node = std::move(join);
        }
        return nullptr;
    }

    // Up to the next join, the closing parenthesis of the group or the end of the clause.
    std::optional<QString> conditionText()
    {
        const size_t start = skipSpace();
        int depth = 0;
        size_t last = start;
        for (; m_i < m_end; ++m_i) {
            if (m_t[m_i].kind == Token::Space)
                continue;
            if (isChar(m_i, u'(')) {
                ++depth;
            } else if (isChar(m_i, u')')) {
                if (depth == 0)
                    break;
                --depth;
            } else if (depth == 0 && joinStartsAt(m_i)) {
                break;
            } else if (isWord(m_i, "SELECT")) {
                return std::nullopt;
            }
            last = m_i;
        }
        if (depth != 0 || start >= m_end || last < start)
            return std::nullopt;
        return m_sql.mid(m_t[start].begin, m_t[last].end - m_t[start].begin);
    }

    std::unique_ptr<Node> primary()
    {
        size_t i = skipSpace();
        if (isChar(i, u'(')) {
            if (isWord(nextAfter(i), "SELECT"))
                return nullptr;
            m_i = i + 1;
            auto inner = joinExpression();
            i = skipSpace();
            if (!inner || !isChar(i, u')'))
                return nullptr;
            m_i = i + 1;
            inner->parenthesised = true;
            return inner;
        }
        // name[.name] [[AS] alias]
        if (i >= m_end || m_t[i].kind != Token::Word || joinStartsAt(i) || isWord(i, "ON"))
            return nullptr;
        auto leaf = std::make_unique<Node>();
        leaf->begin = m_t[i].begin;
        size_t last = i;
        i = nextAfter(i);
        while (isChar(i, u'.') && nextAfter(i) < m_end && m_t[nextAfter(i)].kind == Token::Word) {
            last = nextAfter(i);
            i = nextAfter(last);
        }
        if (isWord(i, "AS"))
            i = nextAfter(i);
        if (i < m_end && m_t[i].kind == Token::Word && !joinStartsAt(i) && !isWord(i, "ON")) {
            last = i;
            i = nextAfter(i);
        }
        leaf->end = m_t[last].end;
        m_i = last + 1;
        return leaf;
    }

    const QString &m_sql;
    const std::vector<Token> &m_t;
    size_t m_i;
    size_t m_end;
    bool m_sawRight = false;
};

QString written(const QString &sql, const Node &node, bool asRightOperand)
{
    if (!node.isJoin())
        return sql.mid(node.begin, node.end - node.begin);
    const QString joined = written(sql, *node.left, false) + u' ' + node.joinWords + u' ' +
                           written(sql, *node.right, true) + QStringLiteral(" ON ") + node.condition;
    // A join that is the right operand of another keeps to itself whatever it was before.
    return node.parenthesised || asRightOperand ? u'(' + joined + u')' : joined;
}

bool wordIs(const QString &sql, const Token &t, const char *word)
{
    return t.kind == Token::Word &&
           QStringView(sql).mid(t.begin, t.end - t.begin).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

} // namespace

namespace SqlJoinOrder {

QString rightJoinsAsLeft(const QString &sql)
{
    if (!sql.contains(QLatin1String("RIGHT"), Qt::CaseInsensitive))
        return sql;
    const std::vector<Token> t = tokenize(sql);
    // The outermost SELECT ... FROM ... and where the FROM clause ends.
    size_t select = t.size(), from = t.size(), end = t.size();
    int depth = 0;
    bool star = false;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i].kind == Token::Other) {
            const QChar c = sql[t[i].begin];
            if (c == u'(')
                ++depth;
            else if (c == u')')
                --depth;
            else if (c == u'*' && depth == 0 && select < t.size() && from == t.size())
                star = true;
            else if (c == u';' && depth == 0 && from < t.size() && end == t.size())
                end = i;
            continue;
        }
        if (depth != 0 || t[i].kind != Token::Word)
            continue;
        if (select == t.size() && wordIs(sql, t[i], "SELECT"))
            select = i;
        else if (select < t.size() && from == t.size() && wordIs(sql, t[i], "FROM"))
            from = i;
        else if (from < t.size() && end == t.size())
            for (const char *word : {"WHERE", "GROUP", "HAVING", "ORDER", "LIMIT", "UNION", "EXCEPT", "INTERSECT", "WINDOW"})
                if (wordIs(sql, t[i], word)) {
                    end = i;
                    break;
                }
    }
    if (select != 0 && !(select < t.size() && [&] {
            for (size_t i = 0; i < select; ++i)
                if (t[i].kind != Token::Space)
                    return false;
            return true;
        }()))
        return sql;
    if (star || from == t.size())
        return sql;
    FromParser parser(sql, t, from + 1, end);
    const std::unique_ptr<Node> tree = parser.parse();
    if (!tree || !parser.sawRightJoin())
        return sql;
    const qsizetype clauseBegin = t[from + 1].begin;
    const qsizetype clauseEnd = end < t.size() ? t[end].begin : sql.size();
    const QString tail = sql.mid(clauseEnd);
    return sql.left(clauseBegin) + u' ' + written(sql, *tree, false) +
           (tail.isEmpty() || tail.front().isSpace() ? QString() : QStringLiteral(" ")) + tail;
}

} // namespace SqlJoinOrder
