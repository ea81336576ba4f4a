/*
 * Splits statement text into tokens with a cursor that moves forward through the text: tokens()
 * calls next() until the cursor reaches the end, and next() picks a kind from the first one or two
 * characters, then asks a helper where that token ends. Each helper reads m_at as the token's
 * start and returns its end without moving the cursor. Parenthesis depth is kept across calls to
 * next(), so tokens are only right when read in order from the start.
 */
#include "SqlLexer.h"

namespace {

using Kind = SqlLexer::Token::Kind;

bool isWordStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

} // namespace

QString SqlLexer::Token::value() const
{
    switch (kind) {
    case Kind::String:
    case Kind::Name:
    case Kind::Date: {
        const QChar open = text.front();
        // A closed token loses both marks and an unclosed one only its opening mark: 'it''s' gives
        // it''s here, then it's below; the unclosed 'ab gives ab.
        QString inner = text.mid(1, text.size() - (closed ? 2 : 1));
        if (open == u'\'' || open == u'"')
            inner.replace(QString(2, open), QString(open));
        return inner;
    }
    case Kind::Param:
        return text.mid(1);
    default:
        return text;
    }
}

bool SqlLexer::Token::isWord(QLatin1String word) const
{
    return kind == Kind::Word && text.compare(word, Qt::CaseInsensitive) == 0;
}

bool SqlLexer::Token::isOp(QLatin1String op) const { return kind == Kind::Op && text == op; }

std::vector<SqlLexer::Token> SqlLexer::tokens(const QString &sql, Dialect dialect)
{
    SqlLexer lexer(sql, dialect);
    std::vector<Token> out;
    // Every branch of next() moves the cursor by at least one character, so the loop ends.
    while (lexer.m_at < sql.size())
        out.push_back(lexer.next());
    return out;
}

SqlLexer::Token SqlLexer::next()
{
    const qsizetype start = m_at;
    const QChar c = m_sql[start];
    const QChar following = start + 1 < m_sql.size() ? m_sql[start + 1] : QChar();
    const bool jet = m_dialect == Dialect::Jet;
    Kind kind = Kind::Op;
    bool closed = true;
    if (c.isSpace()) {
        kind = Kind::Space;
        m_at = start + 1;
        while (m_at < m_sql.size() && m_sql[m_at].isSpace())
            ++m_at;
    } else if (c == u'-' && following == u'-') {
        kind = Kind::Space;
        // The line break is left to the next Space token.
        m_at = m_sql.indexOf(u'\n', start);
        if (m_at < 0)
            m_at = m_sql.size();
    } else if (c == u'/' && following == u'*') {
        kind = Kind::Space;
        m_at = commentEnd(closed);
    } else if (c == u'\'' || c == u'"') {
        // In Jet a double quote opens a string, not a name.
        kind = c == u'"' && !jet ? Kind::Name : Kind::String;
        m_at = quotedEnd(c, true, closed);
    } else if (jet && (c == u'[' || c == u'`')) {
        kind = Kind::Name;
        // Jet's bracket and backtick names end at the first closing mark, with no doubling.
        m_at = quotedEnd(c == u'[' ? QChar(u']') : c, false, closed);
    } else if (jet && c == u'#') {
        kind = Kind::Date;
        m_at = quotedEnd(c, false, closed);
    } else if (c == u':' && isWordStart(following)) {
        kind = Kind::Param;
        m_at = wordEnd(start + 1);
    } else if (isWordStart(c)) {
        kind = Kind::Word;
        m_at = wordEnd(start);
    } else if (c.isDigit() || (c == u'.' && following.isDigit())) {
        kind = Kind::Number;
        m_at = numberEnd();
    } else {
        m_at = opEnd();
    }
    Token t{kind, m_sql.mid(start, m_at - start), start, m_depth, closed};
    // The token was built with the depth before this change, so "(" and its ")" share the outer
    // depth: in "f(a)", f, ( and ) are at 0 and a is at 1.
    if (t.isOp(QLatin1String("(")))
        ++m_depth;
    else if (t.isOp(QLatin1String(")")))
        t.depth = --m_depth;
    return t;
}

qsizetype SqlLexer::quotedEnd(QChar close, bool doubled, bool &closed) const
{
    for (qsizetype i = m_at + 1; i < m_sql.size(); ++i) {
        if (m_sql[i] != close)
            continue;
        if (doubled && i + 1 < m_sql.size() && m_sql[i + 1] == close) {
            ++i;
            continue;
        }
        return i + 1;
    }
    closed = false;
    return m_sql.size();
}

qsizetype SqlLexer::commentEnd(bool &closed) const
{
    const qsizetype end = m_sql.indexOf(QLatin1String("*/"), m_at + 2);
    closed = end >= 0;
    return closed ? end + 2 : m_sql.size();
}

qsizetype SqlLexer::wordEnd(qsizetype from) const
{
    qsizetype i = from;
    while (i < m_sql.size() && isWordChar(m_sql[i]))
        ++i;
    return i;
}

// Digits and points, then an exponent when digits follow its "e".
qsizetype SqlLexer::numberEnd() const
{
    const qsizetype n = m_sql.size();
    qsizetype i = m_at;
    // Any run of digits and points is one token, so "1.2.3" reads as one number.
    while (i < n && (m_sql[i].isDigit() || m_sql[i] == u'.'))
        ++i;
    if (i < n && (m_sql[i] == u'e' || m_sql[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (m_sql[j] == u'+' || m_sql[j] == u'-'))
            ++j;
        // The exponent is taken only with a digit after it: "1e+5" is one number, while "1ex"
        // gives "1" and then the word "ex".
        if (j < n && m_sql[j].isDigit()) {
            i = j;
            while (i < n && m_sql[i].isDigit())
                ++i;
        }
    }
    return i;
}

qsizetype SqlLexer::opEnd() const
{
    static const char *const twoChar[] = {"<>", "<=", ">=", "!=", "||", "=="};
    // At the text's end this view holds one character and matches no two-character mark.
    const QStringView two = QStringView(m_sql).mid(m_at, 2);
    for (const char *op : twoChar)
        if (two == QLatin1String(op))
            return m_at + 2;
    return m_at + 1;
}
