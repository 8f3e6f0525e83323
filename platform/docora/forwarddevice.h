// A device in front of another: every call goes on to the target, except those a derived device
// replaces (the glyph-map filter replaces the text calls, the path tap the fills and strokes).
// Closing and dropping are the derived device's own: the caller closes and drops the device in
// front before the target.
#pragma once

#include <mupdf/fitz.h>

namespace docora {

// Where one group of drawing calls goes on to.
struct ForwardHop {
    fz_device* to;
    bool ours; // a device of ours, called without an error frame of MuPDF's
};

struct ForwardDevice {
    fz_device super;
    fz_device* target;
    // The drawing calls that leave the clips alone, by group: text filled, stroked or ignored;
    // paths filled or stroked; pictures and masks filled. Each group goes on to the first device
    // down the chain that does more with it than pass it on (MuPDF takes an error frame per
    // device a call goes through, and a page's every text object passed three of ours). A
    // device of ours is called straight: an error leaves through the device the interpreter
    // called, which MuPDF then stops, and no call reaches the devices after it but through it.
    // The clips and everything else go through each device, which keeps its clip stack.
    ForwardHop text;
    ForwardHop paths;
    ForwardHop images;
};

// Makes dev hand every drawing call to target, and gives it target's hints and flags (the
// interpreter reads them from the device it runs into). A derived device replaces its calls
// after this, and passes on what it draws through the pass functions below.
void forwardTo(ForwardDevice* dev, fz_device* target);

inline fz_device* targetOf(fz_device* dev) { return reinterpret_cast<ForwardDevice*>(dev)->target; }

// A group's calls on their way on from dev (a device forwardTo made).
void passFillText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm,
                  fz_colorspace* cs, const float* color, float alpha, fz_color_params cp);
void passStrokeText(fz_context* ctx, fz_device* dev, const fz_text* text,
                    const fz_stroke_state* stroke, fz_matrix ctm, fz_colorspace* cs,
                    const float* color, float alpha, fz_color_params cp);
void passIgnoreText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm);
void passFillPath(fz_context* ctx, fz_device* dev, const fz_path* path, int evenOdd, fz_matrix ctm,
                  fz_colorspace* cs, const float* color, float alpha, fz_color_params cp);
void passStrokePath(fz_context* ctx, fz_device* dev, const fz_path* path,
                    const fz_stroke_state* stroke, fz_matrix ctm, fz_colorspace* cs,
                    const float* color, float alpha, fz_color_params cp);
void passFillImage(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm, float alpha,
                   fz_color_params cp);

// A device in front of target that drops the text drawn, filled or stroked or invisible, and
// forwards everything else: for a reader of the page's images alone, which then skips the work
// of every character. Text used as a clip goes on, so the target's clips stay balanced.
fz_device* newTextDropDevice(fz_context* ctx, fz_device* target);

} // namespace docora
