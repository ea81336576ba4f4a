// Times the searches of the two find windows over a large database, offscreen: for each kind of
// search, the window's "&Sub Select" with a short text up to its grid painted with the first rows.
//
//   find_bench --database DB --workgroup WG --user NAME --statements DIR [--runs N]
//              [--org TEXT] [--people TEXT] [--notes TEXT] [--name TEXT] [--phone TEXT]
//
// The loading after login and the opening of each window are done first and not timed. Each
// search runs N times (10 by default) and the best time counts. For the comparison with the
// sqlite3 shell, DIR receives one script per search, NAME.sql, holding the statement as the
// program runs it (translated for SQLite) with its parameter values set. Prints one line per
// search: "NAME: best ms (processor ms), rows; open ms (processor ms)", the last the opening of
// the result query alone, without the window's painting.
#include "BenchSession.h"
#include "DBGrid.h"
#include "DataSource.h"
#include "Dataset.h"
#include "FindParts.h"
#include "FindStatements.h"
#include "TDBGridPlus.h"
#include "TFindForm.h"
#include "TFindOrgForm.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTextStream>

#include <cstdio>
#include <functional>
#include <limits>

namespace {

int scalar(Engine &engine, const QString &sql)
{
    QSqlQuery q = engine.select(sql);
    const int value = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    return value;
}

// The statement as the sqlite3 shell is to run it: parameters set, then the translated text.
void writeScript(const QString &dir, const QString &name, Engine &engine, const QString &jetSql,
                 const QList<QPair<QString, int>> &params)
{
    QFile file(QDir(dir).filePath(name + QStringLiteral(".sql")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return;
    QTextStream out(&file);
    for (const auto &p : params)
        out << ".parameter set :" << p.first << ' ' << p.second << '\n';
    out << Engine::withoutTrailingSemicolon(engine.translate(jetSql)) << ";\n";
}

struct Timing
{
    double wallMs = std::numeric_limits<double>::max();
    double cpuMs = std::numeric_limits<double>::max();
};

// Runs the search N times, each up to the grid painted (when there is one), and keeps the best.
Timing timeSearch(int runs, const std::function<void()> &search, QWidget *grid)
{
    Timing best;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        const qint64 cpu = threadCpuNs();
        search();
        if (grid)
            grid->repaint();
        best.wallMs = qMin(best.wallMs, t.nsecsElapsed() / 1e6);
        best.cpuMs = qMin(best.cpuMs, (threadCpuNs() - cpu) / 1e6);
    }
    return best;
}

// The whole search, and the opening of the result query alone.
void report(const char *name, const Timing &t, const Timing &open, const Dataset &rows)
{
    std::printf("%s: %.2f ms (processor %.2f ms), %d rows; open %.2f ms (processor %.2f ms)\n", name,
                t.wallMs, t.cpuMs, rows.recordCount(), open.wallMs, open.cpuMs);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const BenchArgs args(app.arguments());
    const QString dir = args.value(QStringLiteral("--statements"), QDir::tempPath());
    const int runs = qMax(1, args.value(QStringLiteral("--runs"), QStringLiteral("10")).toInt());
    const QString orgText = args.value(QStringLiteral("--org"), QStringLiteral("ton"));
    const QString peopleText = args.value(QStringLiteral("--people"), QStringLiteral("son"));
    const QString notesText = args.value(QStringLiteral("--notes"), QStringLiteral("the"));
    const QString nameText = args.value(QStringLiteral("--name"), QStringLiteral("son"));
    const QString phoneText = args.value(QStringLiteral("--phone"), QStringLiteral("496"));
    try {
        LoggedIn session(args);
        Engine &engine = session.engine;
        TKELDMainMDIForm &main = session.main;
        TDataModule1 &dm = session.dm;
        main.resize(1200, 800);
        const DirectoryContext ctx{main, dm, session.constants};

        // The notes searches run over the organisation with the most calls and the call with
        // the most actions, with the browser open hiding completed rows.
        const int busyOrg = scalar(engine, QStringLiteral(
            "SELECT OrgID FROM tblCall GROUP BY OrgID ORDER BY COUNT(*) DESC, OrgID LIMIT 1"));
        const int busyCall = scalar(engine, QStringLiteral(
            "SELECT CallID FROM tblAction GROUP BY CallID ORDER BY COUNT(*) DESC, CallID LIMIT 1"));
        const int callOrg = scalar(engine, QStringLiteral("SELECT OrgID FROM tblCall WHERE CallID = %1")
                                               .arg(busyCall));
        QWidget browser;
        main.CallsActionsForm = &browser;
        main.browserShowsCompleted = [] { return false; };
        const QString openOnly =
            FindStatements::openOnlyFilter(true, false, session.constants.StatusClosedID);

        // The People window's list, which the people search positions.
        Dataset people(&engine);
        people.setSql(QStringLiteral("SELECT * FROM tblPerson ORDER BY LastName"));
        DataSource peopleSource(&people);
        peopleSource.setObjectName(QStringLiteral("AllPeopleDataSource"));
        people.open();

        struct OrgSearch
        {
            const char *name;
            DataSource *source;
            QString text;
            std::function<void()> prepare;
            QList<QPair<QString, int>> params;
        };
        const OrgSearch searches[] = {
            {"organisations", dm.OrgDataSource, orgText, [] {}, {}},
            {"people", &peopleSource, peopleText, [] {}, {}},
            {"call_notes", dm.CallsByOrgIDDataSource, notesText,
             [&] { dm.OrgADOQuery->locate(QStringLiteral("OrgID"), busyOrg); },
             {{QStringLiteral("OrgID"), busyOrg}}},
            {"action_notes", dm.ActionsByCallIDDataSource, notesText,
             [&] {
                 dm.OrgADOQuery->locate(QStringLiteral("OrgID"), callOrg);
                 dm.CallsByOrgIDADOQuery->locate(QStringLiteral("CallID"), busyCall);
             },
             {{QStringLiteral("CallID"), busyCall}}},
        };
        for (const OrgSearch &s : searches) {
            s.prepare();
            auto *form = new TFindOrgForm(ctx, &main);
            form->SetFindDataSource(s.source);
            form->show();
            app.processEvents();
            form->FindEdit->setText(s.text);
            const QString statement = FindStatements::subSelect(form->mode(), s.text, openOnly);
            const Timing t = timeSearch(runs, [form] { form->SubSelectButtonClick(); },
                                        form->DBGrid1->viewport());
            const Timing open = timeSearch(runs, [form, &statement] { form->RunFindQuery(statement); }, nullptr);
            report(s.name, t, open, *form->FindADOQuery);
            writeScript(dir, QLatin1String(s.name), engine, statement, s.params);
            delete form;
        }

        // The person-or-phone window.
        auto *find = new TFindForm(ctx, &main);
        find->show();
        app.processEvents();
        struct PersonSearch
        {
            const char *name;
            QString text;
            QString statement;
        } personSearches[] = {
            {"find_by_name", nameText, FindStatements::findByName(nameText)},
            {"find_by_phone", phoneText, FindStatements::findPeopleByPhone(phoneText)},
        };
        for (const PersonSearch &s : personSearches) {
            find->FindEdit->setText(s.text);
            const Timing t = timeSearch(runs, [find] { find->SubSelectButtonClick(); },
                                        find->DBGrid1->viewport());
            const Timing open = timeSearch(runs, [find, &s] {
                FindParts::replaceStatement(*find->FindADOQuery, s.statement);
                find->FindADOQuery->open();
            }, nullptr);
            report(s.name, t, open, *find->FindADOQuery);
            writeScript(dir, QLatin1String(s.name), engine, s.statement, {});
        }
        delete find;
        main.CallsActionsForm = nullptr;
    } catch (const DbError &e) {
        std::fprintf(stderr, "find_bench: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
