/*
 * Keeps the shared backend in a function-local static: automationBackend() fills it on first use,
 * setAutomationBackend() replaces it, and shutdownAutomationBackend() neither creates one nor
 * clears it.
 */
#include "automationbackend.h"

#include "writerbackend.h"

namespace {
std::shared_ptr<AutomationBackend>& installed() {
    static std::shared_ptr<AutomationBackend> backend;
    return backend;
}
} // namespace

AutomationBackend& automationBackend() {
    auto& backend = installed();
    if (!backend)
        backend = std::make_shared<WriterBackend>();
    return *backend;
}

void setAutomationBackend(std::shared_ptr<AutomationBackend> backend) {
    installed() = std::move(backend);
}

void shutdownAutomationBackend() {
    if (auto& backend = installed())
        backend->shutdown();
}
