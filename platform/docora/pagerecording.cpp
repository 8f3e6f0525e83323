/*
 * Records the drawing calls that reach a MuPDF device while handing them on to a target, so that
 * play can repeat them on another device. Each callback passes its call on first and, once the
 * target has taken it, appends a Call with the arguments. Objects are held by reference until the
 * recording is destroyed; colour values and layer names sit in side lists addressed by index. A
 * failed call, lack of memory, a full list or a tile the target had cached sets m_broken, after
 * which calls still reach the target but are no longer kept.
 */
#include "pagerecording.h"

#include "forwarddevice.h"
#include "mucontext.h"

#include <new>

namespace docora {

// Selects the fz_ function that play calls. A new operation needs three things together: a value
// here, a case in play and a callback installed by newRecordingDevice.
enum class Op : unsigned char {
    FillPath, StrokePath, ClipPath, ClipStrokePath,
    FillText, StrokeText, ClipText, ClipStrokeText, IgnoreText,
    FillShade, FillImage, FillImageMask, ClipImageMask, PopClip,
    BeginMask, EndMask, BeginGroup, EndGroup, BeginTile, EndTile,
    RenderFlags, DefaultColorspaces, BeginLayer, EndLayer,
};

// One call: its operation and the arguments it takes (the others left as they are). Colour
// values live in the recording's m_colors from `color` on, `colors` of them (-1: no colour given).
struct PageRecording::Call {
    Op op;
    int a = 0, b = 0, c = 0; // even-odd, luminosity, isolated / knockout / blend, flags, tile id
    float alpha = 1, xstep = 0, ystep = 0;
    fz_matrix ctm = fz_identity;
    fz_rect rect = fz_empty_rect, view = fz_empty_rect; // scissor or area; a tile's view
    fz_color_params params = fz_default_color_params;
    int color = 0, colors = -1;
    // From here on the pointers are counted references that the recording owns, null where the
    // operation has no such object. Copying a Call copies the pointers without raising the counts,
    // so just one copy may ever be dropped, the one in m_calls.
    fz_path* path = nullptr;
    fz_stroke_state* stroke = nullptr;
    fz_text* text = nullptr;
    fz_colorspace* space = nullptr;
    fz_image* image = nullptr;
    fz_shade* shade = nullptr;
    fz_default_colorspaces* defaults = nullptr;
};

// Call is a complete type only from its definition above, and building or destroying m_calls needs
// the full type.
PageRecording::PageRecording() = default;

// Gives back the references taken by add, keepPath, addText and the callbacks. It works through
// mu(), so MuPDF's context must still exist when a recording goes away.
PageRecording::~PageRecording()
{
    fz_context* ctx = mu();
    // No test of op is needed: the fz_drop functions ignore null, which is what the unused
    // pointers hold, as do those whose keeping failed.
    for (Call& k : m_calls) {
        fz_drop_path(ctx, k.path);
        fz_drop_stroke_state(ctx, k.stroke);
        fz_drop_text(ctx, k.text);
        fz_drop_colorspace(ctx, k.space);
        fz_drop_image(ctx, k.image);
        fz_drop_shade(ctx, k.shade);
        fz_drop_default_colorspaces(ctx, k.defaults);
    }
}

namespace {

// Turns the stored index back into the pointer MuPDF expects. A call recorded without colour has
// colors at -1 and is replayed with null again, as for a mask that had no backdrop.
const float* colorOf(const std::vector<float>& colors, const PageRecording::Call& k)
{
    return k.colors < 0 ? nullptr : colors.data() + k.color;
}

} // namespace

// Inside MuPDF's error handling: a failed call is left out, as the interpreter does, unless it
// is an abort.
void PageRecording::play(fz_device* dev) const
{
    fz_context* ctx = mu();
    ScaledPictures::Scope scaled(m_scaled, 0);
    int skipping = 0; // depth within a tile the device had cached
    for (size_t i = 0; i < m_calls.size(); ++i) {
        const Call& k = m_calls[i];
        // Tiles may nest, so the depth is counted. After a cached outer tile skipping is 1; an
        // inner BeginTile makes it 2 and its EndTile 1 again. The outer EndTile brings it to 0 and
        // is not skipped but played below, because MuPDF wants fz_end_tile for a cached tile too.
        if (skipping > 0) {
            skipping += k.op == Op::BeginTile ? 1 : k.op == Op::EndTile ? -1 : 0;
            if (skipping > 0)
                continue;
        }
        const float* color = colorOf(m_colors, k);
        // These must be the operations whose callbacks use PASS_ON_IMAGE, or a picture would have
        // a place while being recorded and none when replayed.
        const bool image = k.op == Op::FillImage || k.op == Op::FillImageMask || k.op == Op::ClipImageMask;
        // The index i equals what nextPlace gave when the picture was recorded, so both runs name
        // it by the same number. Other calls reset the place to -1 so that a previous picture's
        // number does not linger.
        ScaledPictures::atCall(image ? int(i) : -1);
        fz_try(ctx)
        {
            // The breaks leave only the switch. A return from inside fz_try would skip the
            // unwinding of MuPDF's error stack and must not be added here.
            switch (k.op) {
            case Op::FillPath: fz_fill_path(ctx, dev, k.path, k.a, k.ctm, k.space, color, k.alpha, k.params); break;
            case Op::StrokePath: fz_stroke_path(ctx, dev, k.path, k.stroke, k.ctm, k.space, color, k.alpha, k.params); break;
            case Op::ClipPath: fz_clip_path(ctx, dev, k.path, k.a, k.ctm, k.rect); break;
            case Op::ClipStrokePath: fz_clip_stroke_path(ctx, dev, k.path, k.stroke, k.ctm, k.rect); break;
            case Op::FillText: fz_fill_text(ctx, dev, k.text, k.ctm, k.space, color, k.alpha, k.params); break;
            case Op::StrokeText: fz_stroke_text(ctx, dev, k.text, k.stroke, k.ctm, k.space, color, k.alpha, k.params); break;
            case Op::ClipText: fz_clip_text(ctx, dev, k.text, k.ctm, k.rect); break;
            case Op::ClipStrokeText: fz_clip_stroke_text(ctx, dev, k.text, k.stroke, k.ctm, k.rect); break;
            case Op::IgnoreText: fz_ignore_text(ctx, dev, k.text, k.ctm); break;
            case Op::FillShade: fz_fill_shade(ctx, dev, k.shade, k.ctm, k.alpha, k.params); break;
            case Op::FillImage: fz_fill_image(ctx, dev, k.image, k.ctm, k.alpha, k.params); break;
            case Op::FillImageMask: fz_fill_image_mask(ctx, dev, k.image, k.ctm, k.space, color, k.alpha, k.params); break;
            case Op::ClipImageMask: fz_clip_image_mask(ctx, dev, k.image, k.ctm, k.rect); break;
            case Op::PopClip: fz_pop_clip(ctx, dev); break;
            case Op::BeginMask: fz_begin_mask(ctx, dev, k.rect, k.a, k.space, color, k.params); break;
            case Op::EndMask: fz_end_mask(ctx, dev); break;
            case Op::BeginGroup: fz_begin_group(ctx, dev, k.rect, k.space, k.a, k.b, k.c, k.alpha); break;
            case Op::EndGroup: fz_end_group(ctx, dev); break;
            case Op::BeginTile:
                // A nonzero result means the device draws the tile from its own cache, so the
                // recorded content up to the matching EndTile must not be sent.
                if (fz_begin_tile_id(ctx, dev, k.rect, k.view, k.xstep, k.ystep, k.ctm, k.a))
                    skipping = 1;
                break;
            case Op::EndTile: fz_end_tile(ctx, dev); break;
            case Op::RenderFlags: fz_render_flags(ctx, dev, k.a, k.b); break;
            case Op::DefaultColorspaces: fz_set_default_colorspaces(ctx, dev, k.defaults); break;
            // For a layer, a is an index into m_names, set by keepName.
            case Op::BeginLayer: fz_begin_layer(ctx, dev, m_names[size_t(k.a)].c_str()); break;
            case Op::EndLayer: fz_end_layer(ctx, dev); break;
            }
        }
        fz_catch(ctx)
        {
            if (fz_caught(ctx) == FZ_ERROR_ABORT)
                detail::rethrowCaught(ctx);
        }
    }
}

// The device object MuPDF sees, with the recording it fills. The base has to stay the first
// member, since of() casts the fz_device pointer straight back to this struct. rec is borrowed, so
// the recording must outlive every call made on the device.
struct RecordingDevice {
    ForwardDevice base;
    PageRecording* rec;

    static RecordingDevice& of(fz_device* dev) { return *reinterpret_cast<RecordingDevice*>(dev); }

    // Marks the recording as incomplete. From then on add returns null, so nothing is appended
    // behind a gap.
    void spoil() { rec->m_broken = true; }
    // The place the next call takes in the recording; -1 once it is spoilt (places stop there).
    int nextPlace() const { return rec->m_broken ? -1 : int(rec->m_calls.size()); }
    // Keeps a layer's name for the call, its index in a.
    void keepName(PageRecording::Call* k, const char* name)
    {
        // Callbacks run beneath MuPDF's C code, which a C++ exception must not cross; running out
        // of memory is therefore turned into a spoilt recording.
        try {
            // Taken before the append, the size is the index the new name will get: 0 for the
            // first layer, 1 for the second.
            k->a = int(rec->m_names.size());
            // The text is copied because the pointer belongs to the caller. A null name becomes an
            // empty one, and play then passes the empty string.
            rec->m_names.emplace_back(name ? name : "");
        } catch (const std::bad_alloc&) {
            spoil();
        }
    }

    // Keeps a call with the colour values given (n of them; none when values is null). Never
    // throws: a call that cannot be kept leaves the recording unusable.
    PageRecording::Call* add(Op op, fz_colorspace* space = nullptr, const float* values = nullptr)
    {
        PageRecording& r = *rec;
        // By now the target has already been given the call, so returning null affects the
        // recording alone and not what is drawn.
        if (r.m_broken)
            return nullptr;
        // A cap on the length. The call that would exceed it spoils the recording instead of being
        // dropped quietly, since a replay without the rest of the page would look complete.
        if (r.m_calls.size() >= PageRecording::kMaxRecordedCalls) {
            r.m_broken = true;
            return nullptr;
        }
        fz_context* ctx = mu();
        try {
            // Sets op alone; the other members take their defaults, so a callback fills in just
            // what its operation uses.
            PageRecording::Call k{op};
            if (values) {
                // The number of values comes from the colour space, for example 3 for RGB; values
                // without a space give a count of 0.
                const int n = space ? fz_colorspace_n(ctx, space) : 0;
                // An index rather than a pointer, since m_colors may move as it grows. After one
                // call with 4 values, a following RGB call gets color 4 and colors 3.
                k.color = int(r.m_colors.size());
                k.colors = n;
                r.m_colors.insert(r.m_colors.end(), values, values + n);
            }
            k.space = fz_keep_colorspace(ctx, space);
            r.m_calls.push_back(k);
        } catch (const std::bad_alloc&) {
            r.m_broken = true;
            return nullptr;
        }
        // Valid only until the next call is added, as growing the list can move its elements. The
        // callbacks fill in the rest at once and do not hold on to it.
        return &r.m_calls.back();
    }
    void keepPath(PageRecording::Call* k, const fz_path* path, const fz_stroke_state* stroke)
    {
        if (!k)
            return;
        fz_context* ctx = mu();
        // Copying a stroke state or trimming a path can allocate and so fail, and that error must
        // not reach the interpreter, whose call the target has already carried out.
        fz_try(ctx)
        {
            // A stroke state on the stack is copied; a path given away is trimmed first.
            k->stroke = fz_keep_stroke_state(ctx, stroke);
            k->path = fz_keep_path(ctx, path);
        }
        // The half-filled call stays in the list. Its missing pointers are null, which the
        // destructor accepts.
        fz_catch(ctx) { spoil(); }
    }
};

// Passes a call on to the target, inside MuPDF's error handling: a failure marks the recording
// unusable and goes on to the caller as it came.
#define PASS_ON(call)                                                                              \
    do {                                                                                           \
        fz_device* target = targetOf(dev);                                                         \
        fz_try(ctx) { call; }                                                                      \
        fz_catch(ctx)                                                                              \
        {                                                                                          \
            ScaledPictures::atCall(-1);                                                            \
            RecordingDevice::of(dev).spoil();                                                      \
            fz_rethrow(ctx);                                                                       \
        }                                                                                          \
    } while (0)

// An image call, passed on with its place in the recording known to the scaler (scaledpictures.h).
#define PASS_ON_IMAGE(call)                                                                        \
    PASS_ON(ScaledPictures::atCall(RecordingDevice::of(dev).nextPlace()); call; ScaledPictures::atCall(-1))

namespace {

RecordingDevice& recorder(fz_device* dev) { return RecordingDevice::of(dev); }

void recordFillPath(fz_context* ctx, fz_device* dev, const fz_path* path, int evenOdd, fz_matrix ctm,
                    fz_colorspace* cs, const float* color, float alpha, fz_color_params cp)
{
    // Comes before the recording in every callback: if the target fails, PASS_ON rethrows and add
    // is not reached, so a call the target refused is never kept.
    PASS_ON(fz_fill_path(ctx, target, path, evenOdd, ctm, cs, color, alpha, cp));
    PageRecording::Call* k = recorder(dev).add(Op::FillPath, cs, color);
    if (k) {
        k->a = evenOdd, k->ctm = ctm, k->alpha = alpha, k->params = cp;
        recorder(dev).keepPath(k, path, nullptr);
    }
}

void recordStrokePath(fz_context* ctx, fz_device* dev, const fz_path* path, const fz_stroke_state* st,
                      fz_matrix ctm, fz_colorspace* cs, const float* color, float alpha, fz_color_params cp)
{
    PASS_ON(fz_stroke_path(ctx, target, path, st, ctm, cs, color, alpha, cp));
    PageRecording::Call* k = recorder(dev).add(Op::StrokePath, cs, color);
    if (k) {
        k->ctm = ctm, k->alpha = alpha, k->params = cp;
        recorder(dev).keepPath(k, path, st);
    }
}

void recordClipPath(fz_context* ctx, fz_device* dev, const fz_path* path, int evenOdd, fz_matrix ctm,
                    fz_rect scissor)
{
    PASS_ON(fz_clip_path(ctx, target, path, evenOdd, ctm, scissor));
    // Clips carry no colour, so space stays null and colors -1; the scissor goes into rect. The
    // matching PopClip arrives as a call of its own, through recordBare.
    PageRecording::Call* k = recorder(dev).add(Op::ClipPath);
    if (k) {
        k->a = evenOdd, k->ctm = ctm, k->rect = scissor;
        recorder(dev).keepPath(k, path, nullptr);
    }
}

void recordClipStrokePath(fz_context* ctx, fz_device* dev, const fz_path* path, const fz_stroke_state* st,
                          fz_matrix ctm, fz_rect scissor)
{
    PASS_ON(fz_clip_stroke_path(ctx, target, path, st, ctm, scissor));
    PageRecording::Call* k = recorder(dev).add(Op::ClipStrokePath);
    if (k) {
        k->ctm = ctm, k->rect = scissor;
        recorder(dev).keepPath(k, path, st);
    }
}

// The text calls: text kept by reference, with a stroke state where given.
PageRecording::Call* addText(fz_device* dev, Op op, const fz_text* text, const fz_stroke_state* st,
                             fz_matrix ctm, fz_colorspace* cs = nullptr, const float* color = nullptr)
{
    PageRecording::Call* k = recorder(dev).add(op, cs, color);
    if (!k)
        return nullptr;
    fz_context* ctx = mu();
    k->ctm = ctm;
    // Needs no fz_try because it merely raises a count, unlike the stroke state below, which may
    // have to be copied. The text object is shared, not duplicated.
    k->text = fz_keep_text(ctx, text);
    fz_try(ctx) { k->stroke = fz_keep_stroke_state(ctx, st); } // a stroke state on the stack is copied
    fz_catch(ctx) { recorder(dev).spoil(); }
    // Returned even when the stroke state could not be kept: the call is in the list, and the
    // caller may still write to it.
    return k;
}

void recordFillText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_colorspace* cs,
                    const float* color, float alpha, fz_color_params cp)
{
    PASS_ON(fz_fill_text(ctx, target, text, ctm, cs, color, alpha, cp));
    if (PageRecording::Call* k = addText(dev, Op::FillText, text, nullptr, ctm, cs, color))
        k->alpha = alpha, k->params = cp;
}

void recordStrokeText(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state* st,
                      fz_matrix ctm, fz_colorspace* cs, const float* color, float alpha, fz_color_params cp)
{
    PASS_ON(fz_stroke_text(ctx, target, text, st, ctm, cs, color, alpha, cp));
    if (PageRecording::Call* k = addText(dev, Op::StrokeText, text, st, ctm, cs, color))
        k->alpha = alpha, k->params = cp;
}

void recordClipText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_rect scissor)
{
    PASS_ON(fz_clip_text(ctx, target, text, ctm, scissor));
    if (PageRecording::Call* k = addText(dev, Op::ClipText, text, nullptr, ctm))
        k->rect = scissor;
}

void recordClipStrokeText(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state* st,
                          fz_matrix ctm, fz_rect scissor)
{
    PASS_ON(fz_clip_stroke_text(ctx, target, text, st, ctm, scissor));
    if (PageRecording::Call* k = addText(dev, Op::ClipStrokeText, text, st, ctm))
        k->rect = scissor;
}

void recordIgnoreText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm)
{
    PASS_ON(fz_ignore_text(ctx, target, text, ctm));
    // Text that paints nothing is recorded as well, so that a replay into a device that collects
    // text receives it. It has no further arguments, hence the unused result.
    addText(dev, Op::IgnoreText, text, nullptr, ctm);
}

void recordFillShade(fz_context* ctx, fz_device* dev, fz_shade* shade, fz_matrix ctm, float alpha,
                     fz_color_params cp)
{
    PASS_ON(fz_fill_shade(ctx, target, shade, ctm, alpha, cp));
    // The shading, like images below, is kept as a reference; the right side runs only when add
    // returned a call, so no reference is taken without an owner.
    if (PageRecording::Call* k = recorder(dev).add(Op::FillShade))
        k->shade = fz_keep_shade(ctx, shade), k->ctm = ctm, k->alpha = alpha, k->params = cp;
}

void recordFillImage(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm, float alpha,
                     fz_color_params cp)
{
    // The place is announced before the call is added. With 7 calls recorded so far the target
    // sees place 7, and add then stores the picture at index 7, where play finds it.
    PASS_ON_IMAGE(fz_fill_image(ctx, target, image, ctm, alpha, cp));
    if (PageRecording::Call* k = recorder(dev).add(Op::FillImage))
        k->image = fz_keep_image(ctx, image), k->ctm = ctm, k->alpha = alpha, k->params = cp;
}

void recordFillImageMask(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm, fz_colorspace* cs,
                         const float* color, float alpha, fz_color_params cp)
{
    PASS_ON_IMAGE(fz_fill_image_mask(ctx, target, image, ctm, cs, color, alpha, cp));
    // A stencil needs both its image and the colour it is painted with, so the colour goes through
    // add and the image is attached afterwards.
    if (PageRecording::Call* k = recorder(dev).add(Op::FillImageMask, cs, color))
        k->image = fz_keep_image(ctx, image), k->ctm = ctm, k->alpha = alpha, k->params = cp;
}

void recordClipImageMask(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm, fz_rect scissor)
{
    PASS_ON_IMAGE(fz_clip_image_mask(ctx, target, image, ctm, scissor));
    if (PageRecording::Call* k = recorder(dev).add(Op::ClipImageMask))
        k->image = fz_keep_image(ctx, image), k->ctm = ctm, k->rect = scissor;
}

void recordBeginMask(fz_context* ctx, fz_device* dev, fz_rect area, int luminosity, fz_colorspace* cs,
                     const float* backdrop, fz_color_params cp)
{
    PASS_ON(fz_begin_mask(ctx, target, area, luminosity, cs, backdrop, cp));
    // The backdrop is stored like a fill colour, and a null one stays null on replay. a holds the
    // luminosity flag.
    if (PageRecording::Call* k = recorder(dev).add(Op::BeginMask, cs, backdrop))
        k->rect = area, k->a = luminosity, k->params = cp;
}

void recordBeginGroup(fz_context* ctx, fz_device* dev, fz_rect area, fz_colorspace* cs, int isolated,
                      int knockout, int blend, float alpha)
{
    PASS_ON(fz_begin_group(ctx, target, area, cs, isolated, knockout, blend, alpha));
    // A colour space without values: the space is kept while colors remains -1.
    if (PageRecording::Call* k = recorder(dev).add(Op::BeginGroup, cs))
        k->rect = area, k->a = isolated, k->b = knockout, k->c = blend, k->alpha = alpha;
}

// A tile the target has cached runs no content: such a recording could not draw it again.
int recordBeginTile(fz_context* ctx, fz_device* dev, fz_rect area, fz_rect view, float xstep, float ystep,
                    fz_matrix ctm, int id)
{
    int cached = 0;
    PASS_ON(cached = fz_begin_tile_id(ctx, target, area, view, xstep, ystep, ctm, id));
    // The id is stored too, so that the device replayed to can look the tile up in its own cache.
    if (PageRecording::Call* k = recorder(dev).add(Op::BeginTile))
        k->rect = area, k->view = view, k->xstep = xstep, k->ystep = ystep, k->ctm = ctm, k->a = id;
    if (cached)
        recorder(dev).spoil();
    // The caller must get the target's answer, as it decides by it whether to run the tile's
    // content.
    return cached;
}

void recordRenderFlags(fz_context* ctx, fz_device* dev, int set, int clear)
{
    PASS_ON(fz_render_flags(ctx, target, set, clear));
    if (PageRecording::Call* k = recorder(dev).add(Op::RenderFlags))
        k->a = set, k->b = clear;
}

void recordDefaultColorspaces(fz_context* ctx, fz_device* dev, fz_default_colorspaces* defaults)
{
    PASS_ON(fz_set_default_colorspaces(ctx, target, defaults));
    // Recorded at its position among the calls, because it affects how the later ones are read.
    if (PageRecording::Call* k = recorder(dev).add(Op::DefaultColorspaces))
        k->defaults = fz_keep_default_colorspaces(ctx, defaults);
}

void recordBeginLayer(fz_context* ctx, fz_device* dev, const char* name)
{
    PASS_ON(fz_begin_layer(ctx, target, name));
    if (PageRecording::Call* k = recorder(dev).add(Op::BeginLayer))
        recorder(dev).keepName(k, name);
}

// The calls without arguments.
template <Op op, void (*Pass)(fz_context*, fz_device*)> void recordBare(fz_context* ctx, fz_device* dev)
{
    PASS_ON(Pass(ctx, target));
    // The operation is the whole record, so nothing is filled in afterwards.
    recorder(dev).add(op);
}

} // namespace

#undef PASS_ON_IMAGE
#undef PASS_ON

// Makes the recording device around target. Only the address of rec is stored, so rec must stay in
// place while the device is in use.
fz_device* newRecordingDevice(fz_context* ctx, fz_device* target, PageRecording& rec)
{
    auto* dev = fz_new_derived_device(ctx, RecordingDevice);
    // Has to come before the assignments below, which must have the last word on these callbacks.
    forwardTo(&dev->base, target);
    dev->rec = &rec;
    // Every call is recorded on its way on.
    fz_device& d = dev->base.super;
    d.fill_path = recordFillPath;
    d.stroke_path = recordStrokePath;
    d.clip_path = recordClipPath;
    d.clip_stroke_path = recordClipStrokePath;
    d.fill_text = recordFillText;
    d.stroke_text = recordStrokeText;
    d.clip_text = recordClipText;
    d.clip_stroke_text = recordClipStrokeText;
    d.ignore_text = recordIgnoreText;
    d.fill_shade = recordFillShade;
    d.fill_image = recordFillImage;
    d.fill_image_mask = recordFillImageMask;
    d.clip_image_mask = recordClipImageMask;
    // The operation and the MuPDF function are given separately and nothing checks that they
    // belong together; a mismatch would draw correctly now and wrongly on replay.
    d.pop_clip = recordBare<Op::PopClip, fz_pop_clip>;
    d.begin_mask = recordBeginMask;
    d.end_mask = recordBare<Op::EndMask, fz_end_mask>;
    d.begin_group = recordBeginGroup;
    d.end_group = recordBare<Op::EndGroup, fz_end_group>;
    d.begin_tile = recordBeginTile;
    d.end_tile = recordBare<Op::EndTile, fz_end_tile>;
    d.render_flags = recordRenderFlags;
    d.set_default_colorspaces = recordDefaultColorspaces;
    d.begin_layer = recordBeginLayer;
    d.end_layer = recordBare<Op::EndLayer, fz_end_layer>;
    // This is the address of the whole RecordingDevice seen as its fz_device, which of() relies
    // on.
    return &d;
}

} // namespace docora
