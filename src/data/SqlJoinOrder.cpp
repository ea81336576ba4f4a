#include "SqlJoinOrder.h"

#include "SchemaCatalog.h"
#include "SqlLexer.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

using Token = SqlLexer::Token;
using Kind = SqlLexer::Token::Kind;

std::vector<Token> nativeTokens(const QString &sql)
{
    return SqlLexer::tokens(sql, SqlLexer::Dialect::Native);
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
        while (m_i < m_end && m_t[m_i].kind == Kind::Space)
            ++m_i;
        return m_i;
    }

    bool isWord(size_t i, const char *word) const
    {
        return i < m_end && m_t[i].isWord(QLatin1String(word));
    }

    bool isChar(size_t i, const char *mark) const
    {
        return i < m_end && m_t[i].isOp(QLatin1String(mark));
    }

    bool isName(size_t i) const { return i < m_end && m_t[i].isName(); }

    size_t nextAfter(size_t i) const
    {
        ++i;
        while (i < m_end && m_t[i].kind == Kind::Space)
            ++i;
        return i;
    }

    // Where a join begins: [LEFT|RIGHT|INNER [OUTER]] JOIN; anything else ends the chain.
    bool joinStartsAt(size_t i) const
    {
        return isWord(i, "JOIN") || isWord(i, "LEFT") || isWord(i, "RIGHT") || isWord(i, "INNER") ||
               isWord(i, "FULL") || isWord(i, "CROSS") || isWord(i, "NATURAL") || isChar(i, ",");
    }

    std::unique_ptr<Node> joinExpression()
    {
        auto node = primary();
        while (node) {
            size_t i = skipSpace();
            if (i >= m_end || isChar(i, ")"))
                return node;
            QString words;
            if (isWord(i, "LEFT") || isWord(i, "RIGHT") || isWord(i, "INNER")) {
                words = m_t[i].text.toUpper();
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
            if (m_t[m_i].kind == Kind::Space)
                continue;
            if (isChar(m_i, "(")) {
                ++depth;
            } else if (isChar(m_i, ")")) {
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
        return m_sql.mid(m_t[start].begin, m_t[last].end() - m_t[start].begin);
    }

    std::unique_ptr<Node> primary()
    {
        size_t i = skipSpace();
        if (isChar(i, "(")) {
            if (isWord(nextAfter(i), "SELECT"))
                return nullptr;
            m_i = i + 1;
            auto inner = joinExpression();
            i = skipSpace();
            if (!inner || !isChar(i, ")"))
                return nullptr;
            m_i = i + 1;
            inner->parenthesised = true;
            return inner;
        }
        // name[.name] [[AS] alias]
        if (!isName(i) || joinStartsAt(i) || isWord(i, "ON"))
            return nullptr;
        auto leaf = std::make_unique<Node>();
        leaf->begin = m_t[i].begin;
        size_t last = i;
        i = nextAfter(i);
        while (isChar(i, ".") && isName(nextAfter(i))) {
            last = nextAfter(i);
            i = nextAfter(last);
        }
        if (isWord(i, "AS"))
            i = nextAfter(i);
        if (isName(i) && !joinStartsAt(i) && !isWord(i, "ON")) {
            last = i;
            i = nextAfter(i);
        }
        leaf->end = m_t[last].end();
        m_i = last + 1;
        return leaf;
    }

    const QString &m_sql;
    const std::vector<Token> &m_t;
    size_t m_i;
    size_t m_end;
    bool m_sawRight = false;
};

// ------------------------------------------------------------------ nested groups as a chain

// A name the patterns below found, without its quotes and in lower case.
QString unquoted(const QString &name)
{
    const std::vector<Token> t = nativeTokens(name);
    return (t.size() == 1 ? t.front().value() : name).toLower();
}

// The name a table is known by in the statement: its alias, else its name.
QString aliasOf(const QString &sql, const Node &leaf)
{
    static const QRegularExpression last(QStringLiteral("(\"(?:[^\"]|\"\")*\"|[\\w$]+)\\s*$"));
    const auto m = last.match(sql.mid(leaf.begin, leaf.end - leaf.begin));
    return m.hasMatch() ? unquoted(m.captured(1)) : QString();
}

void tablesOf(const QString &sql, const Node &node, QSet<QString> &out)
{
    if (!node.isJoin()) {
        out.insert(aliasOf(sql, node));
        return;
    }
    tablesOf(sql, *node.left, out);
    tablesOf(sql, *node.right, out);
}

QSet<QString> tablesOf(const QString &sql, const Node &node)
{
    QSet<QString> out;
    tablesOf(sql, node, out);
    return out;
}

// The tables a condition made only of "a.x = b.y" joined by AND compares; nothing for any other
// condition. Such a condition is never true while either side is null.
std::optional<QSet<QString>> equalityTables(const QString &condition)
{
    static const QString name = QStringLiteral("(\"(?:[^\"]|\"\")*\"|[\\w$]+)");
    static const QRegularExpression equality(QStringLiteral("^\\s*%1\\s*\\.\\s*%1\\s*=\\s*%1\\s*\\.\\s*%1\\s*$").arg(name));
    static const QRegularExpression conjunction(QStringLiteral("\\s+AND\\s+"), QRegularExpression::CaseInsensitiveOption);
    QString text = condition.trimmed();
    while (text.startsWith(u'(') && text.endsWith(u')') && text.count(u'(') == 1)
        text = text.mid(1, text.size() - 2).trimmed();
    if (text.contains(u'(') || text.contains(u'\''))
        return std::nullopt;
    QSet<QString> tables;
    for (const QString &part : text.split(conjunction)) {
        const auto m = equality.match(part);
        if (!m.hasMatch())
            return std::nullopt;
        tables.insert(unquoted(m.captured(1)));
        tables.insert(unquoted(m.captured(3)));
    }
    return tables;
}

// A group of LEFT JOINs whose every condition compares a table of its join's left side: when
// the group's first table has no row, no table of the group has one.
bool isLeftChain(const QString &sql, const Node &node)
{
    if (!node.isJoin())
        return true;
    if (node.joinWords != QLatin1String("LEFT JOIN"))
        return false;
    const auto compared = equalityTables(node.condition);
    if (!compared || !compared->intersects(tablesOf(sql, *node.left)))
        return false;
    return isLeftChain(sql, *node.left) && isLeftChain(sql, *node.right);
}

Node &leftmostLeaf(Node &node) { return node.isJoin() ? leftmostLeaf(*node.left) : node; }

// "L LEFT JOIN (A LEFT JOIN B ON c1) ON c2" as "L LEFT JOIN A ON c2 LEFT JOIN B ON c1": the same
// rows when c2 compares only L's tables and A, and the group is a chain (above); SQLite then
// finds each table's rows by key where it would otherwise build the whole group first.
std::unique_ptr<Node> chained(const QString &sql, std::unique_ptr<Node> node, bool &changed)
{
    if (!node->isJoin())
        return node;
    node->left = chained(sql, std::move(node->left), changed);
    node->right = chained(sql, std::move(node->right), changed);
    Node &group = *node->right;
    if (node->joinWords != QLatin1String("LEFT JOIN") || !group.isJoin() || !isLeftChain(sql, group))
        return node;
    const auto compared = equalityTables(node->condition);
    if (!compared)
        return node;
    QSet<QString> allowed = tablesOf(sql, *node->left);
    allowed.insert(aliasOf(sql, leftmostLeaf(group)));
    if (!allowed.contains(*compared))
        return node;
    // The group's first table becomes "L LEFT JOIN A ON c2"; the group's left spine loses its
    // parentheses, which now only wrap a left operand.
    std::unique_ptr<Node> root = std::move(node->right);
    Node *spine = root.get();
    while (spine->left->isJoin()) {
        spine->parenthesised = false;
        spine = spine->left.get();
    }
    spine->parenthesised = false;
    auto first = std::make_unique<Node>();
    first->left = std::move(node->left);
    first->right = std::move(spine->left);
    first->joinWords = node->joinWords;
    first->condition = node->condition;
    first->parenthesised = false;
    spine->left = std::move(first);
    root->parenthesised = node->parenthesised;
    changed = true;
    return root;
}

QString written(const QString &sql, const Node &node, bool asRightOperand)
{
    if (!node.isJoin())
        return sql.mid(node.begin, node.end - node.begin);
    const QString joined = written(sql, *node.left, false) + u' ' + node.joinWords + u' ' +
                           written(sql, *node.right, true) + QStringLiteral(" ON ") + node.condition;
    // A join that is the right operand of another keeps to itself whatever it was before.
    return node.parenthesised || asRightOperand ? u'(' + joined + u')' : joined;
}

// Where the outermost clauses of a statement start, as token indexes (t.size() when absent).
struct Clauses
{
    size_t select, from, where, order, end;
    bool star = false;          // a "*" in the select list
    bool other = false;         // GROUP, HAVING, LIMIT, a compound or a window
};

Clauses outerClauses(const std::vector<Token> &t)
{
    const size_t none = t.size();
    Clauses c{none, none, none, none, none};
    for (size_t i = 0; i < t.size(); ++i) {
        const Token &k = t[i];
        if (k.depth != 0)
            continue;
        if (k.isOp(QLatin1String("*")) && c.select < none && c.from == none)
            c.star = true;
        else if (k.isOp(QLatin1String(";")) && c.end == none)
            c.end = i;
        if (k.kind != Kind::Word || c.end != none)
            continue;
        if (c.select == none && k.isWord(QLatin1String("SELECT"))) {
            c.select = i;
        } else if (c.select < none && c.from == none && k.isWord(QLatin1String("FROM"))) {
            c.from = i;
        } else if (c.from < none) {
            if (c.where == none && c.order == none && k.isWord(QLatin1String("WHERE")))
                c.where = i;
            else if (c.order == none && k.isWord(QLatin1String("ORDER")))
                c.order = i;
            else
                for (const char *word : {"GROUP", "HAVING", "LIMIT", "UNION", "EXCEPT", "INTERSECT", "WINDOW"})
                    if (k.isWord(QLatin1String(word))) {
                        c.other = true;
                        if (c.order == none)
                            c.order = i;   // ends the WHERE clause; the order is not read
                        break;
                    }
        }
    }
    // Only blanks and comments may come before SELECT.
    for (size_t i = 0; i < c.select && i < none; ++i)
        if (t[i].kind != Kind::Space)
            c.select = none;
    return c;
}

QString between(const QString &sql, const std::vector<Token> &t, size_t first, size_t end)
{
    const qsizetype b = first < t.size() ? t[first].begin : sql.size();
    const qsizetype e = end < t.size() ? t[end].begin : sql.size();
    return sql.mid(b, e - b).trimmed();
}

// Top-level pieces of a list separated by commas.
QStringList splitOuter(const QString &text)
{
    QStringList out;
    qsizetype start = 0;
    for (const Token &k : nativeTokens(text))
        if (k.depth == 0 && k.isOp(QLatin1String(","))) {
            out << text.mid(start, k.begin - start).trimmed();
            start = k.end();
        }
    out << text.mid(start).trimmed();
    return out;
}

const QString kName = QStringLiteral("(\"(?:[^\"]|\"\")*\"|[A-Za-z_][\\w$]*)");

// "a.b" as {a, b}, unquoted and in lower case; nothing for any other text.
std::optional<std::pair<QString, QString>> qualifiedColumn(const QString &text)
{
    static const QRegularExpression column(QStringLiteral("^\\s*%1\\s*\\.\\s*%1\\s*$").arg(kName));
    const auto m = column.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return std::pair{unquoted(m.captured(1)), unquoted(m.captured(2))};
}

// The leaves of a chain of LEFT JOINs each of whose right operands is one table, in order, with
// the condition that joins each (none for the first).
struct Link
{
    const Node *leaf;
    QString condition;
};

bool chainLinks(const Node &node, std::vector<Link> &out)
{
    if (!node.isJoin()) {
        out.push_back({&node, {}});
        return true;
    }
    if (node.joinWords != QLatin1String("LEFT JOIN") || node.right->isJoin() || !chainLinks(*node.left, out))
        return false;
    out.push_back({node.right.get(), node.condition});
    return true;
}

QString tableNameOf(const QString &sql, const Node &leaf)
{
    static const QRegularExpression first(QStringLiteral("^\\s*%1").arg(kName));
    const auto m = first.match(sql.mid(leaf.begin, leaf.end - leaf.begin));
    return m.hasMatch() ? unquoted(m.captured(1)) : QString();
}

} // namespace

namespace SqlJoinOrder {

QString forSqlite(const QString &sql)
{
    if (!sql.contains(QLatin1String("JOIN"), Qt::CaseInsensitive))
        return sql;
    const std::vector<Token> t = nativeTokens(sql);
    const Clauses c = outerClauses(t);
    if (c.star || c.select == t.size() || c.from == t.size())
        return sql;
    const size_t end = std::min({c.where, c.order, c.end});
    FromParser parser(sql, t, c.from + 1, end);
    std::unique_ptr<Node> tree = parser.parse();
    if (!tree)
        return sql;
    bool changed = parser.sawRightJoin();
    tree = chained(sql, std::move(tree), changed);
    if (!changed)
        return sql;
    const qsizetype clauseBegin = t[c.from + 1].begin;
    const qsizetype clauseEnd = end < t.size() ? t[end].begin : sql.size();
    const QString tail = sql.mid(clauseEnd);
    return sql.left(clauseBegin) + u' ' + written(sql, *tree, false) +
           (tail.isEmpty() || tail.front().isSpace() ? QString() : QStringLiteral(" ")) + tail;
}

std::optional<OrderedArms> orderedArms(const QString &sql)
{
    const std::vector<Token> t = nativeTokens(sql);
    const Clauses c = outerClauses(t);
    const size_t none = t.size();
    if (c.star || c.other || c.select == none || c.from == none || c.order == none)
        return std::nullopt;
    const QString selectList = between(sql, t, c.select + 1, c.from);
    if (selectList.startsWith(QLatin1String("DISTINCT"), Qt::CaseInsensitive))
        return std::nullopt;
    const size_t fromEnd = std::min(c.where, c.order);
    FromParser parser(sql, t, c.from + 1, fromEnd);
    const std::unique_ptr<Node> tree = parser.parse();
    std::vector<Link> links;
    if (!tree || parser.sawRightJoin() || !chainLinks(*tree, links) || links.size() < 2)
        return std::nullopt;
    std::vector<QString> aliases;
    for (const Link &l : links)
        aliases.push_back(aliasOf(sql, *l.leaf));
    const auto indexOfAlias = [&](const QString &a) {
        return size_t(std::find(aliases.begin(), aliases.end(), a) - aliases.begin());
    };

    // The order: plain columns of the select list, the first one of a joined table.
    static const QRegularExpression ascending(QStringLiteral("\\s+ASC\\s*$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression alias(QStringLiteral("^(.*\\S)\\s+AS\\s+%1\\s*$").arg(kName),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    const QStringList items = splitOuter(selectList);
    const QString orderText = between(sql, t, c.order, c.end);
    static const QRegularExpression orderBy(QStringLiteral("^ORDER\\s+BY\\s+"), QRegularExpression::CaseInsensitiveOption);
    const auto orderStart = orderBy.match(orderText);
    if (!orderStart.hasMatch())
        return std::nullopt;
    QStringList outputOrder;
    std::pair<QString, QString> first;
    for (QString key : splitOuter(orderText.mid(orderStart.capturedLength()))) {
        key.remove(ascending);
        const auto column = qualifiedColumn(key);
        if (!column)
            return std::nullopt;
        if (outputOrder.isEmpty())
            first = *column;
        QString output;
        for (const QString &item : items) {
            const auto named = alias.match(item);
            const QString expression = named.hasMatch() ? named.captured(1) : item;
            if (qualifiedColumn(expression) == column) {
                output = named.hasMatch() ? named.captured(2) : expression.mid(expression.indexOf(u'.') + 1).trimmed();
                break;
            }
        }
        if (output.isEmpty())
            return std::nullopt;
        outputOrder << output;
    }

    // The path of joins from the first table to the table of the first key: each compares one
    // column of the table before it, which refers to the key of its own table, with that key.
    const size_t target = indexOfAlias(first.first);
    if (target == 0 || target >= links.size())
        return std::nullopt;
    std::vector<size_t> path{target};   // tables from the target back to the first
    std::vector<QString> referring;     // per step back: the column of the earlier table
    while (path.back() != 0) {
        const Link &link = links[path.back()];
        static const QRegularExpression equality(
            QStringLiteral("^\\s*%1\\s*\\.\\s*%1\\s*=\\s*%1\\s*\\.\\s*%1\\s*$").arg(kName));
        const auto m = equality.match(link.condition);
        if (!m.hasMatch())
            return std::nullopt;
        std::pair<QString, QString> mine{unquoted(m.captured(1)), unquoted(m.captured(2))};
        std::pair<QString, QString> theirs{unquoted(m.captured(3)), unquoted(m.captured(4))};
        QString theirText = m.captured(3) + u'.' + m.captured(4);
        if (mine.first != aliases[path.back()]) {
            std::swap(mine, theirs);
            theirText = m.captured(1) + u'.' + m.captured(2);
        }
        const size_t earlier = indexOfAlias(theirs.first);
        if (mine.first != aliases[path.back()] || earlier >= path.back())
            return std::nullopt;
        const auto referringColumn = SchemaCatalog::findColumn(tableNameOf(sql, *links[earlier].leaf), theirs.second);
        const QString referred = tableNameOf(sql, *link.leaf) + u'.' + mine.second;
        if (!referringColumn || !referringColumn->refersTo ||
            QString::fromLatin1(referringColumn->refersTo).compare(referred, Qt::CaseInsensitive) != 0)
            return std::nullopt;
        referring.push_back(theirText);
        path.push_back(earlier);
    }

    const QString head = sql.left(t[c.from].begin).trimmed();
    const QString where = c.where < none ? between(sql, t, c.where + 1, c.order) : QString();
    const auto leafText = [&](size_t i) {
        return sql.mid(links[i].leaf->begin, links[i].leaf->end - links[i].leaf->begin);
    };
    // One arm per table of the path: its rows, walked from that table, when the tables after it
    // have none (the referring column is empty: the foreign keys hold); the last walks the rows
    // that reach the target, in the order of its index.
    QStringList arms;
    for (size_t armLength = 1; armLength <= path.size(); ++armLength) {
        // path[k] for k >= size - armLength are present, walked from the last of them.
        const size_t firstPresent = path.size() - armLength;
        QSet<size_t> placed;
        for (size_t k = firstPresent; k < path.size(); ++k)
            placed.insert(path[k]);
        // From the present table nearest the target back to the first table.
        QString from = leafText(path[firstPresent]);
        for (size_t k = firstPresent + 1; k < path.size(); ++k)
            from += QStringLiteral(" CROSS JOIN ") + leafText(path[k]) + QStringLiteral(" ON ") + links[path[k - 1]].condition;
        for (size_t i = 1; i < links.size(); ++i)
            if (!placed.contains(i))
                from += QStringLiteral(" LEFT JOIN ") + leafText(i) + QStringLiteral(" ON ") + links[i].condition;
        QStringList conditions;
        if (!where.isEmpty())
            conditions << u'(' + where + u')';
        if (firstPresent > 0)
            conditions << referring[firstPresent - 1] + QStringLiteral(" IS NULL");
        arms << head + QStringLiteral("\nFROM ") + from +
                    (conditions.isEmpty() ? QString() : QStringLiteral("\nWHERE ") + conditions.join(QStringLiteral(" AND ")));
    }
    OrderedArms result;
    result.statement = arms.join(QStringLiteral("\nUNION ALL\n")) + QStringLiteral("\nORDER BY ") + outputOrder.join(QStringLiteral(", "));
    // Whether the walk pays: the rows of the first table the statement reads.
    QSet<QString> named;
    static const QRegularExpression qualifier(QStringLiteral("%1\\s*\\.\\s*%1").arg(kName));
    for (auto it = qualifier.globalMatch(where); it.hasNext();)
        named.insert(unquoted(it.next().captured(1)));
    if (named.isEmpty() || named == QSet<QString>{aliases[0]})
        result.firstTableRows = QStringLiteral("SELECT count(*) FROM ") + leafText(0) +
                                (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where);
    return result;
}

} // namespace SqlJoinOrder
