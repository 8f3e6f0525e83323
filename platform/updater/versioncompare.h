// compareVersions: orders two version texts such as "9.7.0.26013", "2.0-rc2" or "9.x".
//
// Both texts are split at every ".", "-" and "_" (empty parts count). Components are compared
// left to right: two integers numerically; a component "x" matches anything (the result is 0);
// two non-integers first lose their common leading characters and are compared again (so "rc2"
// and "rc10" compare as 2 and 10); otherwise the texts compare code unit by code unit. When one
// text runs out of components, the longer one is newer if its next component is an integer
// ("9.7.0.1" > "9.7.0") and older if it is not ("1.0-beta" < "1.0").
//
// Pure function; safe on any thread; never throws.
#pragma once

#include <QString>

// -1, 0 or +1 as a is older than, equal to or newer than b.
int compareVersions(const QString& a, const QString& b);
