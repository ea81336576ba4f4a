#pragma once

#include <QLatin1String>
#include <QString>
#include <vector>

// Reads statement text into tokens, each with its kind, its exact text and its place, so that
// a caller can rewrite the text token by token or cut it at a token. Every character of the
// text belongs to one token: joined together they give the text back.
//
// Blanks, line breaks and comments ("-- to the line's end", "/* ... */") read as space.
// Quotes inside a string or a quoted name are doubled ('it''s', "a""b"). The two dialects the
// program handles differ in what a mark means: in the program's own (Jet) dialect "text" is a
// string, [name] and `name` are names and #...# is a date literal; in the engines' dialect
// "name" is a name and [, ` and # are marks. ":Name" is a parameter in both.
class SqlLexer
{
public:
    enum class Dialect { Jet, Native };

    struct Token
    {
        enum class Kind {
            Space,  // blanks, line breaks and comments
            String, // a quoted text
            Name,   // a quoted name
            Date,   // #...#
            Word,   // a bare name or keyword
            Number,
            Param,  // :Name
            Op      // an operator or a mark: <> <= >= != || == or any other single character
        };
        Kind kind;
        QString text;       // as written, with its quotes
        qsizetype begin;    // where it starts in the statement
        int depth;          // the parentheses open around it; "(" and its ")" stand outside
        bool closed = true; // false: the statement ends inside its quotes or comment

        qsizetype end() const { return begin + text.size(); }
        // A string's text or a quoted name without the quotes (doubled quotes read as one), a
        // date literal without the hashes, a parameter's name without the colon, else the text.
        QString value() const;
        bool isWord(QLatin1String word) const; // a bare word, in any letter case
        bool isOp(QLatin1String op) const;
        bool isName() const { return kind == Kind::Word || kind == Kind::Name; }
    };

    // The tokens of the whole text, in order. Text that ends inside a string, a quoted name, a
    // date literal or a comment gives a last token that runs to the end and is not closed.
    static std::vector<Token> tokens(const QString &sql, Dialect dialect);

private:
    SqlLexer(const QString &sql, Dialect dialect) : m_sql(sql), m_dialect(dialect) {}

    Token next();
    // Where the token that starts here ends: one of a kind that opens with a mark also says
    // whether its closing mark came.
    qsizetype quotedEnd(QChar close, bool doubled, bool &closed) const;
    qsizetype commentEnd(bool &closed) const;
    qsizetype wordEnd(qsizetype from) const;
    qsizetype numberEnd() const;
    qsizetype opEnd() const;

    const QString &m_sql;
    Dialect m_dialect;
    qsizetype m_at = 0;
    int m_depth = 0;
};
