#include "AdminReportModule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <dlfcn.h>

#ifndef VELLOMAR_ADMIN_MODULE_DIR
#define VELLOMAR_ADMIN_MODULE_DIR "."
#endif

namespace AdminReportModule {

namespace {

// The folders to look in: the program's own (a build tree), then the installation's module
// folder written relative to the program's, so that an installation moved elsewhere still works.
QStringList folders()
{
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QDir dir = QFileInfo(program).absoluteDir();
    return {dir.absolutePath(),
            QDir::cleanPath(dir.absoluteFilePath(QStringLiteral(VELLOMAR_ADMIN_MODULE_DIR)))};
}

using Entry = int (*)(int, char **);

} // namespace

int run(int argc, char **argv)
{
    const QStringList searched = folders();
    QString failure;
    for (const QString &folder : searched) {
        const QString path = QDir(folder).absoluteFilePath(QString::fromLatin1(kFileName));
        if (!QFileInfo::exists(path))
            continue;
        // Kept loaded until the process ends: the module's objects live until then.
        void *module = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            failure = QString::fromLocal8Bit(dlerror());
            break;
        }
        if (const auto entry = reinterpret_cast<Entry>(dlsym(module, kEntry)))
            return entry(argc, argv);
        failure = QStringLiteral("%1 has no entry point %2").arg(path, QString::fromLatin1(kEntry));
        break;
    }
    if (failure.isEmpty())
        failure = QStringLiteral("%1 is in neither %2").arg(QString::fromLatin1(kFileName),
                                                            searched.join(QStringLiteral(" nor ")));
    std::fprintf(stderr,
                 "vellomar-admin: Reports are laid out with Qt's graphical library, and the report "
                 "module could not be loaded (%s). It comes with the package vellomar and needs "
                 "libqt6gui6; every other command works without them.\n",
                 failure.toLocal8Bit().constData());
    return 1;
}

} // namespace AdminReportModule
