#include "CallSearch.h"
#include "SearchWords.h"

#include <gtest/gtest.h>

namespace {

// Words are runs of letters and digits, folded as the program compares text and without
// accents, in every alphabet; each keeps the byte range it came from.
TEST(SearchWords, FoldsCaseAndAccentsInEveryAlphabet)
{
    const struct
    {
        const char *text;
        QStringList words;
    } cases[] = {
        {"Élan NAÏVE café", {"elan", "naive", "cafe"}},
        {"e\xcc\x81lan", {"elan"}},                       // e + combining acute
        {"ÅSA åsa", {"asa", "asa"}},
        {"ΣΊΣΥΦΟΣ σίσυφος", {"σισυφοσ", "σισυφοσ"}},
        {"R-100, o'Brien_x", {"r", "100", "o", "brien", "x"}},
        {"  --  ", {}},
        {"Straße", {"straße"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SearchWords::of(QString::fromUtf8(c.text)), c.words) << c.text;

    std::vector<std::pair<int, int>> ranges;
    SearchWords::forEach("  \xc3\x89lan, x", [&](const std::string &, int begin, int end) {
        ranges.emplace_back(begin, end);
        return true;
    });
    EXPECT_EQ(ranges, (std::vector<std::pair<int, int>>{{2, 7}, {9, 10}}));
}

// What is typed becomes terms of words only; each engine's query is built from those words.
TEST(SearchQuery, TypedTextBecomesWordsPhrasesAndPrefixes)
{
    const struct
    {
        const char *typed, *sqlite, *postgres;
    } cases[] = {
        {"boil* \"Plant Room\" X", "\"boil\"* \"plant room\" \"x\"", "'boil':* & ('plant' <-> 'room') & 'x'"},
        {"\"hot wat\"*", "\"hot wat\"*", "('hot' <-> 'wat':*)"},
        {"R-100", "\"r 100\"", "('r' <-> '100')"},
        {"\"unclosed phrase", "\"unclosed phrase\"", "('unclosed' <-> 'phrase')"},
        {"x OR y", "\"x\" \"or\" \"y\"", "'x' & 'or' & 'y'"},
        {"' ; -- * \"\"", "", ""},
        {"abc-*", "\"abc\"", "'abc'"},
    };
    for (const auto &c : cases) {
        const SearchQuery q = SearchQuery::parse(QString::fromUtf8(c.typed));
        EXPECT_EQ(q.sqliteMatch(), QString::fromUtf8(c.sqlite)) << c.typed;
        EXPECT_EQ(q.postgresQuery(), QString::fromUtf8(c.postgres)) << c.typed;
        EXPECT_EQ(q.isEmpty(), *c.sqlite == 0) << c.typed;
    }
}

} // namespace
