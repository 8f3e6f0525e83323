// Painting a page that holds 500 marker curves of 200 points each (offscreen, into an image of
// a page at 100 %), against the same strokes drawn by QPainter directly (the floor):
//   NotesScroll:     repeated paints at one scale while the page offset moves (scrolling over
//                    the cached view paths);
//   NotesRescale:    one paint after a scale change (every path rebuilt), alternating scales;
//   QPainterFloor:   the 500 prepared paths stroked with the same pen and composition mode.
// Run with --benchmark_repetitions=5 for medians; the ratios to the floor are the cost of the
// annotation painter.
#include "annotations/model/notefactory.h"
#include "annotations/objects/curveobjects.h"
#include "pageview/shared/quadcurvepath.h"
#include "pageview/view/pagerender.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kCurves = 500;
constexpr int kPoints = 200;

struct Page {
    std::vector<std::unique_ptr<NoteObject>> owned;
    std::vector<NoteObject*> objects;
    Page()
    {
        for (int c = 0; c < kCurves; ++c) {
            std::unique_ptr<NoteObject> o(createNoteObject(8));
            o->page = 1;
            o->color = 0xB2FF0000u;
            for (int p = 0; p < kPoints; ++p)
                o->points.emplace_back(300.0 + 200.0 * p + 50 * std::sin(c + p),
                                       300.0 + 110.0 * c + 900 * std::sin(p / 9.0));
            objects.push_back(o.get());
            owned.push_back(std::move(o));
        }
    }
};

Page& page()
{
    static Page p;
    return p;
}

QImage& target()
{
    static QImage image(800, 1130, QImage::Format_ARGB32_Premultiplied);
    return image;
}

void NotesScroll(benchmark::State& state)
{
    Page& p = page();
    QImage& image = target();
    int step = 0;
    {
        QPainter painter(&image);
        paintNoteObjects(p.objects, nullptr, &painter, QPoint(0, 0), 9600, 0);
    }
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        paintNoteObjects(p.objects, nullptr, &painter, QPoint(0, -(step++ % 40) * 10), 9600, 0);
    }
}

void NotesRescale(benchmark::State& state)
{
    Page& p = page();
    QImage& image = target();
    int step = 0;
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        paintNoteObjects(p.objects, nullptr, &painter, QPoint(0, 0), (step++ % 2) ? 9600 : 9696, 0);
    }
}

void QPainterFloor(benchmark::State& state)
{
    Page& p = page();
    QImage& image = target();
    std::vector<QPainterPath> paths;
    for (NoteObject* o : p.objects) {
        std::vector<QPointF> mapped;
        for (const QPointF& pt : o->points)
            mapped.emplace_back(std::round(pt.x() * 9600 / 720000), std::round(pt.y() * 9600 / 720000));
        paths.push_back(buildQuadCurvePath(mapped));
    }
    const QPen pen(QColor::fromRgba(0xB2FF0000u), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(pen);
        for (const QPainterPath& path : paths)
            painter.drawPath(path);
    }
}

} // namespace

BENCHMARK(NotesScroll)->Unit(benchmark::kMillisecond);
BENCHMARK(NotesRescale)->Unit(benchmark::kMillisecond);
BENCHMARK(QPainterFloor)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
