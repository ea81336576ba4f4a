#include "AdminCommands.h"
#include "CallsCommands.h"
#include "DateTimeText.h"
#include "DirectoryCommands.h"
#include "ReportsCommands.h"
#include "TAboutInfo.h"
#include "VellomarProgram.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

int main(int argc, char *argv[])
{
    DateTimeText::readLocalZoneOnce();
    QApplication app(argc, argv);
    QApplication::setApplicationName(TAboutInfo::product().applicationName);
    // The desktop entry names the program to the desktop; the icon in every size it is drawn at,
    // so that it is sharp on any screen.
    QGuiApplication::setDesktopFileName(QStringLiteral("vellomar"));
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/vellomar/icons/vellomar-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
    VellomarProgram program(QCoreApplication::applicationFilePath());
    installCallsCommands(program);
    installDirectoryCommands(program);
    installAdminCommands(program);
    installReportsCommands(program);
    // The main window is shown, then loads; the program ends when it closes.
    program.form().show();
    QTimer::singleShot(0, &program, [&program] { program.FormShow(&VellomarProgram::ShowLoginDialog); });
    return app.exec();
}
