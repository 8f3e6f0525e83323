/*
 * Records the filled and stroked paths of a page run while passing the calls on to a target
 * device. Each fill or stroke puts a Walk on the stack, MuPDF steps through the path with kWalker,
 * and the callbacks hand transformed points to the CollectedPaths in the sink. The sink belongs to
 * the caller and must outlive the device, which holds only a pointer to it.
 */
#include "pathcollector.h"

#include "forwarddevice.h"
#include "memoryfailures.h"

#include <cmath>

namespace docora {
namespace {

struct Walk {
    fz_matrix ctm;
    CollectedPaths* paths;
    fz_point start{};

    void add(int kind, std::initializer_list<fz_point> points)
    {
        int32_t coords[8];
        int32_t* c = coords;
        for (fz_point p : points) {
            p = fz_transform_point(p, ctm);
            *c++ = recordUnits(p.x * 100.0);
            *c++ = recordUnits(p.y * 100.0);
        }
        paths->add(kind, coords);
    }
};

void moveTo(fz_context*, void* arg, float x, float y)
{
    auto* w = static_cast<Walk*>(arg);
    // Kept untransformed, because add applies ctm and closePath sends this point through add
    // again.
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
    // The closing line is kind 1, so endPath keeps a closed path even when the rest of it is
    // curves.
    w->add(1, {w->start});
}
void quadTo(fz_context*, void* arg, float x1, float y1, float x2, float y2)
{
    // The one control point fills both control slots, which gives a quadratic the three points
    // kind 3 needs.
    static_cast<Walk*>(arg)->add(3, {fz_make_point(x1, y1), fz_make_point(x1, y1), fz_make_point(x2, y2)});
}
void rectTo(fz_context*, void* arg, float x1, float y1, float x2, float y2)
{
    auto* w = static_cast<Walk*>(arg);
    w->start = fz_make_point(x1, y1);
    w->add(2, {fz_make_point(x1, y1), fz_make_point(x2, y1), fz_make_point(x2, y2), fz_make_point(x1, y2)});
}

// The null entries are optional curve forms; MuPDF calls curveTo for them.
const fz_path_walker kWalker = {moveTo, lineTo, curveTo, closePath, quadTo, nullptr, nullptr, rectTo};

struct PathTapDevice {
    ForwardDevice base;
    PathSink* sink;
};

// Runs inside MuPDF: C++ errors must not escape into its frames.
void collect(fz_context* ctx, fz_device* dev, const fz_path* path, fz_matrix ctm)
{
    PathSink* sink = reinterpret_cast<PathTapDevice*>(dev)->sink;
    if (!runWithinMuPdf([&] {
            // ctm applies first and toPage second; the other order would shift the path before its
            // own scaling.
            Walk walk{sink->translate ? fz_concat(ctm, sink->toPage) : ctm, &sink->paths};
            fz_walk_path(ctx, path, &kWalker, &walk);
            sink->paths.endPath();
        }))
        sink->failed = true;
}

void fillPath(fz_context* ctx, fz_device* dev, const fz_path* path, int evenOdd, fz_matrix ctm,
              fz_colorspace* cs, const float* color, float alpha, fz_color_params cp)
{
    // A failure here only marks the sink, so the target still gets the path.
    collect(ctx, dev, path, ctm);
    passFillPath(ctx, dev, path, evenOdd, ctm, cs, color, alpha, cp);
}

void strokePath(fz_context* ctx, fz_device* dev, const fz_path* path, const fz_stroke_state* stroke,
                fz_matrix ctm, fz_colorspace* cs, const float* color, float alpha, fz_color_params cp)
{
    collect(ctx, dev, path, ctm);
    passStrokePath(ctx, dev, path, stroke, ctm, cs, color, alpha, cp);
}

} // namespace

fz_device* newPathTapDevice(fz_context* ctx, fz_device* target, PathSink* sink)
{
    auto* dev = fz_new_derived_device(ctx, PathTapDevice);
    forwardTo(&dev->base, target);
    dev->sink = sink;
    dev->base.super.fill_path = fillPath;
    dev->base.super.stroke_path = strokePath;
    return &dev->base.super;
}

} // namespace docora
