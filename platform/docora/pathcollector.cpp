#include "pathcollector.h"

#include <cmath>

namespace docora {
namespace {

struct Walk {
    fz_matrix ctm;
    CollectedPath* path;
    fz_point start{};

    void add(int kind, std::initializer_list<fz_point> points)
    {
        path->kinds.push_back(kind);
        for (fz_point p : points) {
            p = fz_transform_point(p, ctm);
            path->coords.push_back(int(std::lround(p.x * 100)));
            path->coords.push_back(int(std::lround(p.y * 100)));
        }
    }
};

void moveTo(fz_context*, void* arg, float x, float y)
{
    auto* w = static_cast<Walk*>(arg);
    w->start = fz_make_point(x, y);
    w->add(0, {w->start});
}
void lineTo(fz_context*, void* arg, float x, float y) { static_cast<Walk*>(arg)->add(1, {fz_make_point(x, y)}); }
void curveTo(fz_context*, void* arg, float x1, float y1, float x2, float y2, float x3, float y3)
{
    static_cast<Walk*>(arg)->add(3, {fz_make_point(x1, y1), fz_make_point(x2, y2), fz_make_point(x3, y3)});
}
void closePath(fz_context*, void* arg)
{
    auto* w = static_cast<Walk*>(arg);
    w->add(1, {w->start});
}
void quadTo(fz_context*, void* arg, float x1, float y1, float x2, float y2)
{
    static_cast<Walk*>(arg)->add(3, {fz_make_point(x1, y1), fz_make_point(x1, y1), fz_make_point(x2, y2)});
}
void rectTo(fz_context*, void* arg, float x1, float y1, float x2, float y2)
{
    auto* w = static_cast<Walk*>(arg);
    w->start = fz_make_point(x1, y1);
    w->add(2, {fz_make_point(x1, y1), fz_make_point(x2, y1), fz_make_point(x2, y2), fz_make_point(x1, y2)});
}

const fz_path_walker kWalker = {moveTo, lineTo, curveTo, closePath, quadTo, nullptr, nullptr, rectTo};

struct CollectorDevice {
    fz_device super;
    std::vector<CollectedPath>* paths;
    bool failed;
};

// Runs inside MuPDF: C++ errors must not escape into its frames.
void collect(fz_context* ctx, fz_device* dev, const fz_path* path, fz_matrix ctm)
{
    auto* d = reinterpret_cast<CollectorDevice*>(dev);
    try {
        CollectedPath out;
        Walk walk{ctm, &out};
        fz_walk_path(ctx, path, &kWalker, &walk);
        if (!out.kinds.empty())
            d->paths->push_back(std::move(out));
    } catch (...) {
        d->failed = true;
    }
}

void fillPath(fz_context* ctx, fz_device* dev, const fz_path* path, int, fz_matrix ctm,
              fz_colorspace*, const float*, float, fz_color_params)
{
    collect(ctx, dev, path, ctm);
}

void strokePath(fz_context* ctx, fz_device* dev, const fz_path* path, const fz_stroke_state*,
                fz_matrix ctm, fz_colorspace*, const float*, float, fz_color_params)
{
    collect(ctx, dev, path, ctm);
}

} // namespace

std::vector<CollectedPath> collectPaths(Document& doc, int page)
{
    fz_rect bounds = doc.bounds(page);
    std::vector<CollectedPath> paths;
    DevicePtr dev(muCall([&](fz_context* c) { return fz_new_device_of_size(c, sizeof(CollectorDevice)); }));
    auto* d = reinterpret_cast<CollectorDevice*>(dev.get());
    d->super.fill_path = fillPath;
    d->super.stroke_path = strokePath;
    d->paths = &paths;
    d->failed = false;
    fz_matrix ctm = fz_translate(-bounds.x0, -bounds.y0);
    doc.runPage(page, dev.get(), ctm);
    if (d->failed)
        throw std::bad_alloc();
    return paths;
}

} // namespace docora
