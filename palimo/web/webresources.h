// The web subsystem's resources (page library, offline page, pop-up auto-size script) live in
// the static reader library, so they must be registered explicitly before first use.
// Idempotent, thread-safe; never fails.
#pragma once

#include <QString>

void ensureWebResources();

// The script that writes the offline page into a failed page as its body, runs the page's own
// script there (a script written as the body does not run) and gives it the theme; empty when
// the page cannot be read.
QString offlineNoticeScript(bool dark);

// The script that gives a shown offline notice the theme; nothing on any other page.
QString offlineThemeScript(bool dark);
