// Times opening the People window over a large database, offscreen: from the window's
// construction to the window shown and painted on its first person, with its organisation list
// and its person-type list filled. The connection is opened read-only: nothing is written.
//
//   people_open_bench --database DB --workgroup WG --user NAME
//
// The loading after login (data module, constants, shared datasets) is done first and not
// timed. Prints the time (milliseconds), its parts, the number of people and organisations and
// the resident memory afterwards.
#include "BenchSession.h"
#include "Dataset.h"
#include "DirectoryContext.h"
#include "Field.h"
#include "ResidentMemory.h"
#include "TPeopleForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiSubWindow>
#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const BenchArgs args(app.arguments());
    try {
        LoggedIn session(args, Engine::Mode::ReadOnly);
        TKELDMainMDIForm &main = session.main;

        // The window is told it is over live data.
        main.isReadOnly = [] { return false; };
        main.resize(1200, 800);
        main.show();
        app.processEvents();
        const DirectoryContext ctx{main, session.dm, session.constants};

        QElapsedTimer t;
        t.start();
        const qint64 cpu = threadCpuNs();
        auto *form = new TPeopleForm(ctx);
        const qint64 builtNs = t.nsecsElapsed();
        main.PeopleForm = form;
        PaintCounter paints;
        form->installEventFilter(&paints);
        main.addChild(form);
        app.processEvents();            // the window is exposed and painted
        if (paints.count == 0)
            form->repaint();
        const qint64 shownNs = t.nsecsElapsed();
        const qint64 cpuNs = threadCpuNs() - cpu;
        form->removeEventFilter(&paints);

        std::printf("people window open on its first person (%d people, %d organisations): "
                    "%.1f ms (processor time %.1f ms)\n",
                    form->AllPeopleADOQuery->recordCount(),
                    form->AllOrgsNameADOQuery->recordCount(), shownNs / 1e6, cpuNs / 1e6);
        std::printf("  window built %.1f ms, shown and painted %.1f ms\n", builtNs / 1e6,
                    (shownNs - builtNs) / 1e6);
        const Field &lastName = form->AllPeopleADOQuery->field(QStringLiteral("LastName"));
        std::printf("  first person: %s, position %s\n", qPrintable(lastName.asString()),
                    qPrintable(form->RecordPositionLabel->text()));
        std::printf("resident memory: %ld MB\n", residentKb() / 1024);
        main.ReleaseChildWindows();
    } catch (const DbError &e) {
        std::fprintf(stderr, "people_open_bench: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
