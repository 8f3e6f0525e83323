// EngineRouter: what the shell does with engine callbacks, for tests and benchmarks. It installs
// the event and view callbacks and hands each event to the page view that shows the reporting
// document: render results (event 15) by a queued call of the view's ten-argument readerMessage,
// the view looked for on the GUI thread (a view added right after it was built gets the first
// picture it asked for), document events 5 to 8 through readerMessageSignal, render-progress
// questions to onRenderProgress. A result for a document no view shows when it is delivered is
// freed. One router at a time; create it on the GUI thread. Its destructor
// waits for a callback a render thread is running, as that thread still uses the router.
#pragma once

#include <QObject>

#include <mutex>
#include <vector>

class PageRender;

class EngineRouter {
public:
    EngineRouter();  // installs the callbacks
    ~EngineRouter(); // removes them

    void add(PageRender* view, void* doc);
    void remove(PageRender* view);

    // Buffers delivered with event 15 so far (to check that each is freed once).
    std::vector<void*> deliveredBuffers() const;
    int deliveredCount() const;

    // Whether the calling thread is inside one of the router's callbacks right now.
    static bool insideCallback();

private:
    static int onEvent(int code, void* record);
    static int onView(void* doc, int i1, int i2, int i3, int i4, int i5, int i6, int i7, int i8,
                      intptr_t selector);
    PageRender* find(void* doc) const;

    struct Route {
        PageRender* view;
        void* doc;
    };
    std::vector<Route> m_routes;
    std::vector<void*> m_delivered;
    // Guards the router in use and its lists; a callback holds it throughout, so the router
    // cannot go while a render thread is inside one.
    static std::mutex s_mutex;
    static EngineRouter* s_instance;
};
