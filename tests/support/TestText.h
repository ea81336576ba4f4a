#pragma once

#include <QString>

// A UTF-8 literal as a QString: the tests' texts hold accents, dashes and symbols.
inline QString S(const char *text)
{
    return QString::fromUtf8(text);
}
