#pragma once

#include <QFile>

// A line of /proc/self/status in kilobytes ("VmRSS:", "VmHWM:"); -1 where it is not available.
inline long statusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toLong();
    return -1;
}

// The process's resident memory in kilobytes, now and at its peak.
inline long residentKb() { return statusKb("VmRSS:"); }
inline long peakResidentKb() { return statusKb("VmHWM:"); }
