/*
 * Keeps the owner, the open windows and the awaited documents under one mutex, and answers which
 * owner should receive an event for a document. The mutex is not recursive, so a callback run by
 * visit must not call a member that locks it again.
 */
#include "shell/window/documentregistry.h"

#include "document/mdichild.h"
#include "pageview/view/pagerender.h"

DocumentRegistry& DocumentRegistry::instance() {
    static DocumentRegistry registry;
    return registry;
}

void DocumentRegistry::setOwner(QObject* owner) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_owner = owner;
}

void DocumentRegistry::add(MdiChild* window) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (window && !m_windows.contains(window))
        m_windows.append(window);
}

void DocumentRegistry::remove(MdiChild* window) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_windows.removeAll(window);
}

void DocumentRegistry::clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_owner = nullptr;
    m_windows.clear();
    m_awaited.clear();
}

void DocumentRegistry::awaitDocument(void* doc) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Duplicates are kept on purpose of the count: a document awaited twice stays awaited until
    // endAwaiting has run twice, as each call removes one entry.
    if (doc)
        m_awaited.append(doc);
}

void DocumentRegistry::endAwaiting(void* doc) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_awaited.removeOne(doc);
}

QObject* DocumentRegistry::ownerAwaiting(void* doc) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_owner || !doc)
        return nullptr;
    // Awaited documents come first, since no registered window may hold them yet.
    if (m_awaited.contains(doc))
        return m_owner;
    for (MdiChild* window : m_windows)
        if (holds(window, doc))
            return m_owner;
    return nullptr;
}

bool DocumentRegistry::holds(MdiChild* window, void* doc) {
    // Both views of a window share one document; the main view is fixed for the window's life,
    // so asking it touches no widget state from the engine's threads.
    const PageRender* view = window->getPageRender(0);
    return doc && view && view->document() == doc;
}
