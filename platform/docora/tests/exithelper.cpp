// docora_exit_helper: a program that ends with the engine's objects still open, as any caller of
// the C entries may. The engine's tests start it and expect a plain exit with status 0.
//
//   docora_exit_helper <how> <document.pdf>
//
//   return   opens the document and returns from main
//   exit     opens the document and calls exit(0) from a function below main
//   render   opens the document, asks for large pictures of its pages and returns as soon as a
//            worker has begun one
//   writer   also leaves a searchable-PDF writer with an open page
//
// Exit status 2 for bad arguments, 3 when the document does not open, 4 when no render began.
#include "docora.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>

namespace {

std::atomic<bool> g_renderBegan{false};

int viewCallback(void*, int, int, int, int, int, int, int, int, intptr_t) {
    g_renderBegan = true;
    return 1;
}

int eventCallback(int code, void* record) {
    if (code == 15)
        docora_365(0, static_cast<DocoraPictureRec*>(record)->data);
    return 0;
}

bool renderInFlight(void* doc) {
    docora_366(viewCallback);
    docora_342(eventCallback);
    for (int page = 1; page <= docora_9(doc); ++page) {
        int zoom = 200;
        docora_363(doc, page, 0, &zoom, 144, 1, 0);
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!g_renderBegan && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return g_renderBegan;
}

void leaveAWriterOpen() {
    static std::ostringstream sink; // the writer writes only when ended, which never happens
    DocoraPdfWriterOpen rec{};
    rec.size = sizeof rec;
    rec.three = 3;
    rec.four = 4;
    rec.stream = &sink;
    rec.k512 = 512;
    if (void* writer = docora_107(&rec))
        docora_109(writer);
}

[[noreturn]] void exitFromBelowMain() {
    std::exit(0);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    const std::string how = argv[1];
    void* doc = docora_4(argv[2]);
    if (doc == nullptr || docora_9(doc) < 1)
        return 3;
    if (how == "return")
        return 0;
    if (how == "exit")
        exitFromBelowMain();
    if (how == "render")
        return renderInFlight(doc) ? 0 : 4;
    if (how == "writer") {
        leaveAWriterOpen();
        return 0;
    }
    return 2;
}
