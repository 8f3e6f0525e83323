// The note XML reader and writer on a generated note file of 10 000 annotations (every
// persisted type, Chinese descriptions, authors and titles), against pugixml parsing the same
// bytes alone (the floor):
//   NoteXmlRead:   readNotesXml of the file, objects deleted afterwards;
//   NoteXmlWrite:  writeNotesXml of the objects read once;
//   PugiParse:     the floor.
// Run with --benchmark_repetitions=5 for medians; the cost of the note layer is the ratio of
// NoteXmlRead (or Write) to PugiParse.
#include "annotations/model/notefactory.h"
#include "annotations/objects/freetextobject.h"
#include "annotations/objects/linkobject.h"
#include "annotations/xml/notexml.h"

#include <pugixml.hpp>

#include <QString>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

constexpr int kObjects = 10000;

const std::string& noteFile()
{
    static const std::string text = [] {
        const int types[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 15, 16, 17, 18};
        std::vector<NoteObject*> objects;
        for (int i = 0; i < kObjects; ++i) {
            NoteObject* o = createNoteObject(types[i % 15]);
            o->page = 1 + i / 50;
            o->author = "研究者";
            o->description = QString::fromUtf8("第%1条批注：关于版面分析与文字提取的说明").arg(i);
            o->title = QString::fromUtf8("标题%1").arg(i);
            for (int r = 0; r < 3; ++r)
                o->rects.emplace_back(100 * r, 200 + i, 3000, 240);
            if (o->type == 7 || o->type == 8 || o->type == 4)
                for (int p = 0; p < 20; ++p)
                    o->points.emplace_back(100.0 * p, 50.0 * p);
            if (auto* l = dynamic_cast<LinkObject*>(o)) {
                LinkTarget t;
                t.Type = "PageLink";
                t.Aim = "3:10:20:100";
                l->addTarget(t);
            }
            objects.push_back(o);
        }
        int length = 0;
        char* buffer = writeNotesXml(objects, &length);
        std::string out(buffer, size_t(length));
        std::free(buffer);
        for (NoteObject* o : objects)
            delete o;
        return out;
    }();
    return text;
}

void NoteXmlRead(benchmark::State& state)
{
    const std::string& text = noteFile();
    for (auto _ : state) {
        std::vector<NoteObject*> all;
        std::map<int, PageNotes> byPage;
        std::map<int, int> rotations;
        readNotesXml(text.data(), int(text.size()), all, byPage, rotations, false);
        if (all.size() != size_t(kObjects))
            state.SkipWithError("objects lost");
        for (NoteObject* o : all)
            delete o;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void NoteXmlWrite(benchmark::State& state)
{
    const std::string& text = noteFile();
    std::vector<NoteObject*> all;
    std::map<int, PageNotes> byPage;
    std::map<int, int> rotations;
    readNotesXml(text.data(), int(text.size()), all, byPage, rotations, false);
    for (auto _ : state) {
        int length = 0;
        char* buffer = writeNotesXml(all, &length);
        benchmark::DoNotOptimize(buffer);
        std::free(buffer);
    }
    for (NoteObject* o : all)
        delete o;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void PugiParse(benchmark::State& state)
{
    const std::string& text = noteFile();
    for (auto _ : state) {
        pugi::xml_document doc;
        benchmark::DoNotOptimize(doc.load_buffer(text.data(), text.size()));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

} // namespace

BENCHMARK(NoteXmlRead)->Unit(benchmark::kMillisecond);
BENCHMARK(NoteXmlWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(PugiParse)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
