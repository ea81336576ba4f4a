#include "AdminArguments.h"
#include "AdminCommandLine.h"
#include "AdminReportModule.h"
#include "DateTimeText.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Reports need Qt's graphical library; their module is loaded for them alone, so that every
    // other command runs on a machine that has none.
    if (AdminArguments::commandOf(arguments) == QLatin1String("report"))
        return AdminReportModule::run(argc, argv);
    DateTimeText::readLocalZoneOnce();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vellomar-admin"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    AdminCommandLine cli(out, err, &AdminCommandLine::readSecretFromTerminal);
    return cli.run(app.arguments().mid(1));
}
