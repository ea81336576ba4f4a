#pragma once

#include "BenchCommandLine.h"
#include "DatabaseConnection.h"
#include "LoadedConstants.h"
#include "TDataModule1.h"
#include "TKELDMainMDIForm.h"

#include <QEvent>
#include <QObject>
#include <ctime>
#include <memory>

// What the scenarios over the program's windows share: the loading that follows a login, the
// processor time of the thread and a count of paint events.

// The login the command line asks for (a SQLite file or a server) and what follows it, done
// before any timing: the main window for the user with full rights, the shared data module, the
// constants and the shared datasets opened.
struct LoggedIn
{
    explicit LoggedIn(const BenchArgs &args, Engine::Mode mode = Engine::Mode::ReadWriteShared)
        : opened(openBenchEngine(args, mode)), engine(*opened), dm(&engine)
    {
        main.Session.UserName = args.value(QStringLiteral("--user"));
        main.Session.RightsLevel = 4;
        LoadDBConstants(*dm.ValueCategoryADOTable, *dm.ValueListADOTable,
                        *dm.ValuesListOrgTypeADOQuery, constants);
        ConnectAll(dm.datasetsInOrder());
    }

    std::unique_ptr<Engine> opened;
    Engine &engine;
    TKELDMainMDIForm main;
    TDataModule1 dm;
    LoadedConstants constants;
};

// The processor time of the calling thread: unlike the wall time, it does not count the time the
// thread waits for a processor on a busy machine.
inline qint64 threadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Counts the paint events of the widgets it watches.
struct PaintCounter : QObject
{
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};
