#include "AdminCommandLine.h"
#include "DateTimeText.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>

int main(int argc, char *argv[])
{
    DateTimeText::readLocalZoneOnce();
    // The tool never shows a window; reports still need fonts and painting, which the offscreen
    // platform gives without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Servers, cron jobs and containers often have no session folder; a private one for this
    // run spares every command a warning from the toolkit about it.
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
    AdminCommandLine cli(out, err, &AdminCommandLine::readSecretFromTerminal);
    return cli.run(app.arguments().mid(1));
}
