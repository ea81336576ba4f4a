#include "AdminReportModule.h"
#include "DateTimeText.h"
#include "ReportCommandLine.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <optional>

// vellomar-admin's report command: the whole run, under the graphical application object that
// fonts and painting need (the offscreen platform serves without a display).
extern "C" Q_DECL_EXPORT int vellomarAdminReportMain(int argc, char *argv[])
{
    DateTimeText::readLocalZoneOnce();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Servers, cron jobs and containers often have no session folder; a private one for this
    // run spares the command a warning from the toolkit about it.
    std::optional<QTemporaryDir> runtimeDir;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtimeDir.emplace();
        if (runtimeDir->isValid())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir->path()));
    }
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vellomar-admin"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    ReportCommandLine cli(out, err, &AdminCommandLine::readSecretFromTerminal);
    return cli.run(app.arguments().mid(1));
}
