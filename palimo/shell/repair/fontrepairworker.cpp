#include "shell/repair/fontrepairworker.h"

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
    return factory() ? factory()() : nullptr;
}
