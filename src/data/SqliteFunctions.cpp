/*
 * Functions registered on each SQLite connection the program opens: a case-insensitive collation,
 * a replacement for LIKE in its two- and three-argument forms, and the tokenizer of the calls'
 * search index. The collation and LIKE fold every UTF-8 character the same way, ASCII by
 * arithmetic and the rest through Qt's case folding, so they agree on which texts differ only in
 * case. LIKE compiles its pattern once into folded code points, with negative markers for % and _,
 * and keeps it in SQLite's auxiliary data while the pattern argument stays the same. A %literal%
 * pattern is matched by a substring search; any other pattern by a backtracking walk.
 */
#include "SqliteFunctions.h"

#include "SearchWords.h"
#include "Utf8.h"

#include <QChar>
#include <sqlite3.h>

#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <vector>

namespace SqliteFunctions {
namespace {

using Utf8::readUtf8;

inline char32_t fold(char32_t cp)
{
    if (cp < 0x80)
        return (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
    return QChar::toCaseFolded(cp);
}

// The markers are negative, so they never equal a folded code point, which is always 0 or more.
constexpr int32_t kAny = -1;   // %
constexpr int32_t kOne = -2;   // _

// For example "a%%_B" compiles to [a, kAny, kOne, b]. With escape "\", the text "\%" gives a
// literal "%".
std::vector<int32_t> compilePattern(const char *pattern, int len, char32_t escape)
{
    std::vector<int32_t> out;
    auto p = reinterpret_cast<const unsigned char *>(pattern);
    const auto end = p + len;
    while (p < end) {
        char32_t cp = readUtf8(p, end);
        // p < end: an escape that is the last character has nothing after it and is handled like
        // any other character.
        if (escape && cp == escape && p < end) {
            out.push_back(int32_t(fold(readUtf8(p, end))));
        } else if (cp == '%') {
            if (out.empty() || out.back() != kAny)   // %% is one %
                out.push_back(kAny);
        } else if (cp == '_') {
            out.push_back(kOne);
        } else {
            out.push_back(int32_t(fold(cp)));
        }
    }
    return out;
}

// The next byte at or after s that is one of a, b or c (c == 0: none), or end.
inline const unsigned char *findByte(const unsigned char *s, const unsigned char *end,
                                     unsigned char a, unsigned char b, unsigned char c)
{
#ifdef __SSE2__
    const __m128i va = _mm_set1_epi8(char(a));
    const __m128i vb = _mm_set1_epi8(char(b));
    // A c of 0 is replaced by a, whose hits are counted already, so no zero byte is ever matched.
    const __m128i vc = _mm_set1_epi8(char(c ? c : a));
    while (end - s >= 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, va), _mm_cmpeq_epi8(x, vb)),
                                          _mm_cmpeq_epi8(x, vc));
        // Each matching lane sets one bit of the mask; the lowest set bit is the first matching
        // byte.
        if (const int mask = _mm_movemask_epi8(hit))
            return s + __builtin_ctz(unsigned(mask));
        s += 16;
    }
#endif
    // The tail of under 16 bytes, or the whole text without SSE2, is checked byte by byte.
    for (; s < end; ++s)
        if (*s == a || *s == b || (c && *s == c))
            return s;
    return end;
}

// Does the text hold the folded literal lit[0..n)?
bool containsFolded(const int32_t *lit, size_t n, const unsigned char *begin, const unsigned char *end)
{
    if (n == 0)
        return true;
    // Compares lit[1..n) against the characters that follow the first one, from q onwards; it
    // fails when the text ends first.
    auto restMatches = [&](const unsigned char *q) {
        for (size_t k = 1; k < n; ++k)
            if (q >= end || int32_t(fold(readUtf8(q, end))) != lit[k])
                return false;
        return true;
    };
    const int32_t first = lit[0];
    if (first < 0x80) {
        // Only these bytes can start a character that folds to an ASCII first letter: the letter
        // in either case, and the lead byte of KELVIN SIGN (k) or LONG S (s). Continuation
        // bytes never match, so stepping one byte past a miss stays on character boundaries.
        const auto lower = static_cast<unsigned char>(first);
        const auto upper = static_cast<unsigned char>(
            (first >= 'a' && first <= 'z') ? first - 32 : first);
        const unsigned char special = first == 'k' ? 0xE2 : first == 's' ? 0xC5 : 0;
        for (const unsigned char *s = begin;;) {
            s = findByte(s, end, lower, upper, special);
            if (s == end)
                return false;
            const unsigned char *next = s;
            // The candidate is decoded as a whole character and folded, so both "K" and KELVIN
            // SIGN match a first "k". An 0xE2 that starts some other character fails here, and the
            // search moves on one byte.
            if (int32_t(fold(readUtf8(next, end))) == first && restMatches(next))
                return true;
            ++s;
        }
    }
    // A non-ASCII first character: every character is decoded in turn, with no byte shortcut.
    for (const unsigned char *s = begin; s < end;) {
        if (int32_t(fold(readUtf8(s, end))) == first && restMatches(s))
            return true;
    }
    return false;
}

bool matchCompiled(const std::vector<int32_t> &pat, const char *text, int textLen)
{
    const auto begin = reinterpret_cast<const unsigned char *>(text);
    const auto end = begin + textLen;
    const size_t plen = pat.size();

    // The common search: %literal% as a folded substring search.
    if (plen >= 2 && pat.front() == kAny && pat.back() == kAny) {
        bool plain = true;
        for (size_t k = 1; k + 1 < plen; ++k)
            plain = plain && pat[k] >= 0;
        if (plain)
            return containsFolded(pat.data() + 1, plen - 2, begin, end);
    }

    // General case: the classic wildcard walk, backtracking to the last %.
    size_t p = 0;
    const unsigned char *t = begin;
    size_t starP = SIZE_MAX;
    const unsigned char *starT = nullptr;
    while (t < end) {
        if (p < plen && pat[p] == kAny) {
            starP = p++;
            starT = t;
            continue;
        }
        if (p < plen) {
            const unsigned char *next = t;
            const char32_t c = fold(readUtf8(next, end));
            if (pat[p] == kOne || pat[p] == int32_t(c)) {
                ++p;
                t = next;
                continue;
            }
        }
        // No % has been seen yet, so nothing can absorb the mismatched character and the match
        // fails.
        if (starP == SIZE_MAX)
            return false;
        // Retries the pattern after the last %, starting one whole UTF-8 character further into
        // the text than the previous try.
        p = starP + 1;
        readUtf8(starT, end);
        t = starT;
    }
    // The text is used up, so only trailing % may remain: "ab%" matches "ab".
    while (p < plen && pat[p] == kAny)
        ++p;
    return p == plen;
}

// The collation registered under kCollation; SQLite passes the lengths in bytes.
int collate(void *, int lenA, const void *a, int lenB, const void *b)
{
    return compareNoCase(static_cast<const char *>(a), lenA, static_cast<const char *>(b), lenB);
}

void deletePattern(void *p) { delete static_cast<std::vector<int32_t> *>(p); }

void likeFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // like(pattern, text [, escape]), as SQLite calls it for "text LIKE pattern [ESCAPE e]".
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return;   // NULL
    char32_t escape = 0;
    if (argc == 3) {
        const auto e = reinterpret_cast<const unsigned char *>(sqlite3_value_text(argv[2]));
        const int elen = sqlite3_value_bytes(argv[2]);
        const unsigned char *p = e;
        // The escape must be exactly one character: decoding one character has to use up all its
        // bytes, so "ab" or an empty escape is an error.
        if (!e || elen == 0 || (readUtf8(p, e + elen), p != e + elen)) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        p = e;
        escape = readUtf8(p, e + elen);
    }
    // SQLite keeps the auxiliary data of argument 0 while that argument stays the same, so a
    // constant pattern is compiled once per statement rather than once per row.
    auto *compiled = static_cast<std::vector<int32_t> *>(sqlite3_get_auxdata(ctx, 0));
    if (!compiled) {
        const char *pat = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
        const int plen = sqlite3_value_bytes(argv[0]);
        compiled = new std::vector<int32_t>(compilePattern(pat, plen, escape));
        sqlite3_set_auxdata(ctx, 0, compiled, deletePattern);
        // SQLite may drop it at once; read it back so we never use a freed pattern.
        compiled = static_cast<std::vector<int32_t> *>(sqlite3_get_auxdata(ctx, 0));
        if (!compiled) {
            const auto local = compilePattern(pat, plen, escape);
            const char *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[1]));
            sqlite3_result_int(ctx, matchCompiled(local, text, sqlite3_value_bytes(argv[1])));
            return;
        }
    }
    const char *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[1]));
    sqlite3_result_int(ctx, matchCompiled(*compiled, text, sqlite3_value_bytes(argv[1])));
}

// The tokenizer of the calls' search index: the program's own words (SearchWords).
int createTokenizer(void *, const char **, int, Fts5Tokenizer **out)
{
    // The tokenizer keeps no state: any non-null address serves as its instance, and
    // deleteTokenizer has nothing to free.
    static char instance;
    *out = reinterpret_cast<Fts5Tokenizer *>(&instance);
    return SQLITE_OK;
}

void deleteTokenizer(Fts5Tokenizer *) {}

int tokenize(Fts5Tokenizer *, void *ctx, int, const char *text, int length,
             int (*token)(void *, int, const char *, int, int, int))
{
    int rc = SQLITE_OK;
    // Each word goes to FTS5 folded, with its byte range in the original text. forEach stops as
    // soon as the callback returns false, that is, on the first code other than SQLITE_OK.
    SearchWords::forEach(std::string_view(text, size_t(std::max(length, 0))),
                         [&](const std::string &folded, int begin, int end) {
                             rc = token(ctx, 0, folded.data(), int(folded.size()), begin, end);
                             return rc == SQLITE_OK;
                         });
    // SQLITE_DONE from FTS5 ends the tokenizing without error; any other code other than SQLITE_OK
    // is passed back.
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

fts5_api *ftsApi(sqlite3 *db)
{
    fts5_api *api = nullptr;
    sqlite3_stmt *statement = nullptr;
    // FTS5 gives out its API only through SELECT fts5(?1), with a pointer bound under the type
    // "fts5_api_ptr". When FTS5 is absent the prepare fails and nullptr is returned.
    if (sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &statement, nullptr) != SQLITE_OK)
        return nullptr;
    sqlite3_bind_pointer(statement, 1, &api, "fts5_api_ptr", nullptr);
    sqlite3_step(statement);
    sqlite3_finalize(statement);
    return api;
}

} // namespace

// Compares folded code points one at a time: "abc" against "ABD" gives -1 at the third character.
// When one text is a prefix of the other, the shorter sorts first, so "ab" comes before "abc".
int compareNoCase(const char *a, int lenA, const char *b, int lenB)
{
    auto pa = reinterpret_cast<const unsigned char *>(a);
    auto pb = reinterpret_cast<const unsigned char *>(b);
    const auto ea = pa + lenA;
    const auto eb = pb + lenB;
    while (pa < ea && pb < eb) {
        const char32_t ca = fold(readUtf8(pa, ea));
        const char32_t cb = fold(readUtf8(pb, eb));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (pa < ea)
        return 1;
    if (pb < eb)
        return -1;
    return 0;
}

bool likeMatch(const char *pattern, int patternLen, const char *text, int textLen, char32_t escape)
{
    // Compiles the pattern again on each call; only the LIKE function keeps a compiled pattern
    // between calls.
    return matchCompiled(compilePattern(pattern, patternLen, escape), text, textLen);
}

void registerOn(sqlite3 *db)
{
    sqlite3_create_collation(db, kCollation, SQLITE_UTF8, nullptr, collate);
    // DETERMINISTIC and INNOCUOUS declare the same result for the same arguments and no side
    // effects, which lets SQLite use the functions in indexes, views and triggers.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    sqlite3_create_function(db, "like", 2, flags, nullptr, likeFunction, nullptr, nullptr);
    sqlite3_create_function(db, "like", 3, flags, nullptr, likeFunction, nullptr, nullptr);
    if (fts5_api *api = ftsApi(db)) {
        // Static, because FTS5 keeps the pointer to it after registration.
        static fts5_tokenizer words{createTokenizer, deleteTokenizer, tokenize};
        api->xCreateTokenizer(api, kSearchTokenizer, nullptr, &words, nullptr);
    }
}

} // namespace SqliteFunctions
