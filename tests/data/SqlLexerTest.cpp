#include "SqlLexer.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

using Dialect = SqlLexer::Dialect;
using Kind = SqlLexer::Token::Kind;

QString kindName(Kind kind)
{
    // In the order of the kinds.
    static const char *const names[] = {"space", "string", "name",  "date",
                                        "word",  "number", "param", "op"};
    return QLatin1String(names[int(kind)]);
}

// The tokens of a text as "kind:text", with "=value" where the value differs, blanks as "_".
// Every character must belong to exactly one token, in order.
QStringList read(const char *sql, Dialect dialect)
{
    const QString text = QString::fromUtf8(sql);
    QStringList out;
    qsizetype at = 0;
    for (const SqlLexer::Token &t : SqlLexer::tokens(text, dialect)) {
        EXPECT_EQ(t.begin, at) << sql;
        EXPECT_EQ(t.text, text.mid(t.begin, t.text.size())) << sql;
        at = t.end();
        if (t.kind == Kind::Space && t.text.trimmed().isEmpty()) {
            out << QStringLiteral("_");
            continue;
        }
        out << kindName(t.kind) + u':' + t.text + (t.value() != t.text ? u'=' + t.value() : QString());
    }
    EXPECT_EQ(at, text.size()) << sql;
    return out;
}

TEST(SqlLexer, ReadsEachKindOfTokenAsWritten)
{
    const struct
    {
        const char *what;
        Dialect dialect;
        const char *sql;
        QStringList tokens;
    } cases[] = {
        {"strings in either quote, doubled quotes read as one", Dialect::Jet,
         R"('it''s' + "say ""hi""")",
         {"string:'it''s'=it's", "_", "op:+", "_", R"(string:"say ""hi"""=say "hi")"}},
        {"double quotes name a name in the engines' dialect", Dialect::Native, R"("a""b".x='c')",
         {R"(name:"a""b"=a"b)", "op:.", "word:x", "op:=", "string:'c'=c"}},
        {"bracketed and non-ASCII names", Dialect::Jet, "[Größe Name].Straße,ÅrsTal`Σ x`",
         {"name:[Größe Name]=Größe Name", "op:.", "word:Straße", "op:,", "word:ÅrsTal",
          "name:`Σ x`=Σ x"}},
        {"brackets and hashes are marks in the engines' dialect", Dialect::Native, "[x]#",
         {"op:[", "word:x", "op:]", "op:#"}},
        {"quotes inside either comment open nothing", Dialect::Native,
         "a-- it's \"\n/* 'b'\n */c--",
         {"word:a", "space:-- it's \"", "_", "space:/* 'b'\n */", "word:c", "space:--"}},
        {"dates, parameters, numbers and operators", Dialect::Jet,
         "#01-02-2003#<>:Org_1-1.5e3||a$1>=.5",
         {"date:#01-02-2003#=01-02-2003", "op:<>", "param::Org_1=Org_1", "op:-", "number:1.5e3",
          "op:||", "word:a$1", "op:>=", "number:.5"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(read(c.sql, c.dialect), c.tokens) << c.what;
}

// Text that ends inside quotes, brackets, a date or a comment gives a last token that runs to
// the end, marked as not closed; a line comment closes with the text.
TEST(SqlLexer, MarksTheTokenTheTextEndsIn)
{
    const struct
    {
        Dialect dialect;
        const char *sql;
        Kind last;
        qsizetype lastBegins;
        bool closed;
    } cases[] = {
        {Dialect::Jet, "SELECT 'it''", Kind::String, 7, false},
        {Dialect::Jet, "x = \"open ) (", Kind::String, 4, false},
        {Dialect::Native, "x = \"open", Kind::Name, 4, false},
        {Dialect::Jet, "FROM [open", Kind::Name, 5, false},
        {Dialect::Jet, "d > #01-02", Kind::Date, 4, false},
        {Dialect::Native, "a /* open", Kind::Space, 2, false},
        {Dialect::Native, "a -- to the end", Kind::Space, 2, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        const QString text = QString::fromUtf8(c.sql);
        const auto tokens = SqlLexer::tokens(text, c.dialect);
        ASSERT_FALSE(tokens.empty());
        for (size_t i = 0; i + 1 < tokens.size(); ++i)
            EXPECT_TRUE(tokens[i].closed) << tokens[i].text.toStdString();
        EXPECT_EQ(tokens.back().kind, c.last);
        EXPECT_EQ(tokens.back().begin, c.lastBegins);
        EXPECT_EQ(tokens.back().end(), text.size());
        EXPECT_EQ(tokens.back().closed, c.closed);
    }
}

// A parenthesis stands at the depth around it, what it holds one deeper; parentheses inside
// strings and comments do not count, and a stray ")" goes below zero.
TEST(SqlLexer, KnowsTheDepthOfEachToken)
{
    const QString text = QStringLiteral("f((a), ')' /* ( */ b) + (c) d) e");
    QStringList depths;
    for (const SqlLexer::Token &t : SqlLexer::tokens(text, Dialect::Native))
        if (t.kind != Kind::Space)
            depths << t.text + u'@' + QString::number(t.depth);
    EXPECT_EQ(depths, (QStringList{"f@0", "(@0", "(@1", "a@2", ")@1", ",@1", "')'@1", "b@1", ")@0",
                                   "+@0", "(@0", "c@1", ")@0", "d@0", ")@-1", "e@-1"}));
}

} // namespace
