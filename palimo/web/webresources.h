// The web subsystem's resources (page library, offline page, pop-up auto-size script) live in
// the static reader library, so they must be registered explicitly before first use.
// Idempotent, thread-safe; never fails.
#pragma once

void ensureWebResources();
