/*
 * Holds one process-wide factory in a function-local static; while it is empty, creating a worker
 * falls back to AutoFixFont.
 */
#include "shell/repair/fontrepairworker.h"

#include "search/autofix/autofixfont.h"

namespace {
FontRepairWorkerFactory& factory() {
    static FontRepairWorkerFactory f;
    return f;
}
} // namespace

void setFontRepairWorkerFactory(FontRepairWorkerFactory f) {
    factory() = std::move(f);
}

QObject* createFontRepairWorker() {
    return factory() ? factory()() : new AutoFixFont;
}
