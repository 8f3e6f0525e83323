#pragma once
// DocumentRegistry: the document windows that engine events may reach, readable from the
// engine's threads.
//
// The engine reports from its own threads while the GUI thread opens and closes windows. The
// main window adds each document window when it creates it and removes it before the window
// starts tearing down its page views; an engine thread runs its whole lookup and hand-over
// under the same lock, so a window it found stays alive until the hand-over is done. The
// owner is the main window that events are posted to; clearing it (the main window going
// away) stops every later lookup.
//
// Process-wide; every member is safe on any thread. The callback given to visit runs under
// the lock: it must not block on the GUI thread. Nothing throws.
#include <QList>
#include <mutex>

class MdiChild;
class QObject;

class DocumentRegistry {
public:
    static DocumentRegistry& instance();

    void setOwner(QObject* owner);
    void add(MdiChild* window);
    void remove(MdiChild* window);
    // Forgets the owner, every window and every awaited document.
    void clear();

    // A document whose window is being built: the engine renders its first page meanwhile, and
    // that picture waits for the window (see ownerAwaiting) instead of going back unseen. Ended
    // by endAwaiting once the window is added.
    void awaitDocument(void* doc);
    void endAwaiting(void* doc);
    // The owner when a registered window holds doc or doc is awaited, else null.
    QObject* ownerAwaiting(void* doc);

    // Calls f(owner, window) for every registered window whose page views hold doc, in
    // registration order, until f returns false. Returns the number of windows visited; 0 when
    // there is no owner.
    template <class F> int visit(void* doc, F&& f) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_owner)
            return 0;
        int visited = 0;
        for (MdiChild* window : m_windows) {
            if (!holds(window, doc))
                continue;
            ++visited;
            if (!f(m_owner, window))
                break;
        }
        return visited;
    }

private:
    DocumentRegistry() = default;
    static bool holds(MdiChild* window, void* doc);

    std::mutex m_mutex;
    QObject* m_owner = nullptr;
    QList<MdiChild*> m_windows;
    QList<void*> m_awaited; // documents whose windows are being built
};
