// The search of all calls as the window runs it: the first 50 calls for what was typed.
//
//   search_bench (--database DB --workgroup WG | --server CONNINFO [--role-prefix P]) --user NAME
//                --words "TEXT" [--runs N]        mean time of N runs (default 5) after a
//                                                 first, in ms, and the calls shown
//   search_bench ... --words "TEXT" --sql         the statement with its values, for the
//                                                 engine's own shell
//   search_bench ... --saves N                    logs N calls with one action each and saves
//                                                 each call once more; the median per call
#include "BenchCommandLine.h"
#include "CallSearch.h"
#include "SqlDialect.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The statement with its parameters written in as literals (texts quoted, numbers plain).
QString withValues(QString sql, const QVariantMap &params)
{
    for (auto it = params.begin(); it != params.end(); ++it) {
        const QVariant &v = it.value();
        const QString literal = v.typeId() == QMetaType::QString ? SqlDialect::quoteString(v.toString())
                                                                 : v.toString();
        sql.replace(u':' + it.key(), literal);
    }
    return sql;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const BenchArgs args(app.arguments().mid(1));
    try {
        auto engine = openBenchEngine(args);
        if (args.has(QStringLiteral("--saves"))) {
            const int n = args.value(QStringLiteral("--saves")).toInt();
            std::vector<double> ms;
            QElapsedTimer t;
            for (int i = 0; i < n; ++i) {
                t.start();
                engine->execute(QStringLiteral("INSERT INTO tblCall (Notes, InputDate) VALUES "
                                               "('Bench call: the lift stops between floors', #06-01-2026 09:00:00#)"));
                engine->execute(QStringLiteral("INSERT INTO tblAction (CallID, Notes) SELECT max(CallID), "
                                               "'Engineer booked for the lift' FROM tblCall"));
                engine->execute(QStringLiteral("UPDATE tblCall SET Notes = 'Bench call: the lift is fixed' "
                                               "WHERE CallID = (SELECT max(CallID) FROM tblCall)"));
                ms.push_back(t.nsecsElapsed() / 1e6);
            }
            std::printf("%.2f\n", median(ms));
            return 0;
        }
        const SearchQuery query = SearchQuery::parse(args.value(QStringLiteral("--words")));
        if (args.has(QStringLiteral("--sql"))) {
            std::printf("%s;\n", qPrintable(withValues(CallSearch::statement(engine->target()),
                                                       CallSearch::parameters(engine->target(), query, 50))));
            return 0;
        }
        // The mean of N runs after one that reads the pages from the disk.
        const int runs = std::max(1, args.value(QStringLiteral("--runs"), QStringLiteral("5")).toInt());
        size_t shown = CallSearch::find(*engine, query, 50).size();
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < runs; ++i)
            shown = CallSearch::find(*engine, query, 50).size();
        std::printf("%.3f %zu\n", t.nsecsElapsed() / 1e6 / runs, shown);
    } catch (const DbError &e) {
        std::fprintf(stderr, "search_bench: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
