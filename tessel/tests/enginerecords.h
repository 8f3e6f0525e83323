// A fake of the engine's page entries (9, 334, 335) for page-loading tests. Records are packed
// byte for byte at the documented offsets, starting at odd addresses so that every pointer and
// int field is unaligned, exactly as a packed engine record would be.
#pragma once

#include "docora.h"
#include "model/rawpageloader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace fakeengine {

struct Word {
    int32_t id = 0;
    std::string font = "Times"; // GBK bytes; up to 46 are copied, NUL included when it fits
    float size = 1000;          // hundredths
    float baseline = 0;
    int32_t extentA = 0, extentB = 0;
    std::vector<int32_t> edges; // n + 1 positions; glyph count defaults to edges.size() - 1
    std::u16string text;
    int32_t glyphCount = -100; // -100: derive from edges
    bool nullEdges = false;
    bool nullText = false;
};

struct Image {
    int32_t id, pixelWidth, pixelHeight, x1, y1, x2, y2, index;
};

struct Path {
    int32_t id = 0;
    int32_t type = 0;
    std::vector<int32_t> kinds;
    std::vector<int32_t> coords;
};

struct Page {
    bool missing = false; // the engine has no record for it
    bool fails = false;   // asking for it throws std::runtime_error
    int32_t width = 60000, height = 80000;
    std::vector<Word> words;
    std::vector<Image> images;
    std::vector<Path> paths;
    int32_t box[4] = {0, 0, 60000, 80000};
    bool nullEntries = false; // put a null pointer before every array's entries
};

class Engine {
public:
    std::vector<Page> pages; // page p is pages[p - 1]
    std::vector<int> requested;
    int released = 0;
    std::thread::id loadThread; // the thread of the last request

    EnginePageSource Source() { return {&PageCount, &LoadPage, &ReleasePage}; }

private:
    // Everything one page record points at; freed by ReleasePage.
    struct Storage {
        Engine* owner = nullptr;
        std::vector<std::vector<unsigned char>> blocks;
        std::vector<std::vector<int32_t>> ints;
        std::deque<std::u16string> texts; // stable addresses, short strings included
        std::vector<std::vector<void*>> arrays;
    };
    static std::map<const void*, std::unique_ptr<Storage>>& Live() {
        static std::map<const void*, std::unique_ptr<Storage>> live;
        return live;
    }
    // Records may be read on one thread and released on another.
    static std::mutex& LiveMutex() {
        static std::mutex mutex;
        return mutex;
    }

    template <typename T> static void Put(unsigned char* at, size_t offset, T value) {
        std::memcpy(at + offset, &value, sizeof value);
    }
    // A zeroed record of size bytes starting at an odd address.
    static unsigned char* NewRecord(Storage& s, size_t size) {
        s.blocks.emplace_back(size + 1, 0);
        return s.blocks.back().data() + 1;
    }
    static void* Array(Storage& s, const std::vector<void*>& entries, bool nullFirst) {
        s.arrays.emplace_back();
        if (nullFirst)
            s.arrays.back().push_back(nullptr);
        s.arrays.back().insert(s.arrays.back().end(), entries.begin(), entries.end());
        return s.arrays.back().data();
    }
    static int32_t* Ints(Storage& s, const std::vector<int32_t>& v) {
        s.ints.push_back(v);
        return s.ints.back().data();
    }

    static unsigned char* PackWord(Storage& s, const Word& w) {
        unsigned char* r = NewRecord(s, 94);
        Put(r, 0, w.id);
        std::memcpy(r + 4, w.font.data(), std::min<size_t>(w.font.size(), 46));
        Put(r, 50, w.size);
        Put(r, 58, w.baseline);
        Put(r, 66, w.glyphCount == -100 ? int32_t(w.edges.size()) - 1 : w.glyphCount);
        Put(r, 70, w.extentA);
        Put(r, 74, w.extentB);
        Put(r, 78, w.nullEdges ? nullptr : Ints(s, w.edges));
        s.texts.push_back(w.text);
        Put(r, 86, w.nullText ? nullptr : const_cast<char16_t*>(s.texts.back().c_str()));
        return r;
    }
    static unsigned char* PackImage(Storage& s, const Image& i) {
        unsigned char* r = NewRecord(s, 32);
        const int32_t fields[] = {i.id, i.pixelWidth, i.pixelHeight, i.x1,
                                  i.y1, i.x2,         i.y2,          i.index};
        std::memcpy(r, fields, sizeof fields);
        return r;
    }
    static unsigned char* PackPath(Storage& s, const Path& p) {
        unsigned char* r = NewRecord(s, 36);
        Put(r, 0, p.id);
        Put(r, 4, p.type);
        Put(r, 12, int32_t(p.kinds.size()));
        Put(r, 16, Ints(s, p.kinds));
        Put(r, 24, Ints(s, p.coords));
        return r;
    }

    static int PageCount(void* doc) { return static_cast<int>(static_cast<Engine*>(doc)->pages.size()); }
    static DocoraPageRec* LoadPage(void* doc, int number) {
        Engine* engine = static_cast<Engine*>(doc);
        engine->requested.push_back(number);
        engine->loadThread = std::this_thread::get_id();
        const Page& page = engine->pages.at(static_cast<size_t>(number - 1));
        if (page.fails)
            throw std::runtime_error("page " + std::to_string(number) + " fails");
        if (page.missing)
            return nullptr;
        auto storage = std::make_unique<Storage>();
        Storage& s = *storage;
        s.owner = engine;
        std::vector<void*> words, images, paths;
        for (const Word& w : page.words)
            words.push_back(PackWord(s, w));
        for (const Image& i : page.images)
            images.push_back(PackImage(s, i));
        for (const Path& p : page.paths)
            paths.push_back(PackPath(s, p));
        const int32_t extra = page.nullEntries ? 1 : 0;
        unsigned char* r = NewRecord(s, 84);
        Put(r, 4, int32_t(number));
        Put(r, 8, page.width);
        Put(r, 12, page.height);
        Put(r, 16, int32_t(words.size()) + extra);
        Put(r, 20, Array(s, words, page.nullEntries));
        Put(r, 28, int32_t(paths.size()) + extra);
        Put(r, 32, Array(s, paths, page.nullEntries));
        Put(r, 40, int32_t(images.size()) + extra);
        Put(r, 44, Array(s, images, page.nullEntries));
        std::memcpy(r + 68, page.box, sizeof page.box);
        const std::lock_guard<std::mutex> lock(LiveMutex());
        Live()[r] = std::move(storage);
        return reinterpret_cast<DocoraPageRec*>(r);
    }
    // A record released twice or never issued is not counted, so the tests see it.
    static void ReleasePage(DocoraPageRec* record) {
        const std::lock_guard<std::mutex> lock(LiveMutex());
        const auto it = Live().find(record);
        if (it == Live().end())
            return;
        ++it->second->owner->released;
        Live().erase(it);
    }
};

} // namespace fakeengine
