#pragma once

#include <QString>

// Removes every leading and trailing character whose code is 32 or below
// (blanks and control characters) and nothing else. Unlike QString::trimmed,
// it leaves Unicode spaces such as U+00A0 alone and cuts every control code.
QString TrimBlanks(QStringView text);
