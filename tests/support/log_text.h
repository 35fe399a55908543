#pragma once

#include <QString>

namespace velbrin::test {

// A log line as the user reads it, written out here rather than by the program's own writer:
// the label, ":  ", then status, data 1, data 2 and channel, joined by tabs.
inline QString line(const char *label, int status, int data1, int data2, int channel)
{
    return QStringLiteral("%1:  \t%2\t%3\t%4\t%5")
        .arg(QLatin1String(label))
        .arg(status)
        .arg(data1)
        .arg(data2)
        .arg(channel);
}

// The line of a received System Exclusive message of `length` bytes: its length in Data 1,
// Data 2 and Channel empty.
inline QString sysExLine(int length)
{
    return QStringLiteral("System Exclusive:  \t240\t%1\t\t").arg(length);
}

} // namespace velbrin::test
