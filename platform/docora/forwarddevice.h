// A device in front of another: every call goes on to the target, except those a derived device
// replaces (the glyph-map filter replaces the text calls, the path tap the fills and strokes).
// Closing and dropping are the derived device's own: the caller closes and drops the device in
// front before the target.
#pragma once

#include <mupdf/fitz.h>

namespace docora {

struct ForwardDevice {
    fz_device super;
    fz_device* target;
};

// Makes dev hand every drawing call to target, and gives it target's hints and flags (the
// interpreter reads them from the device it runs into).
void forwardTo(ForwardDevice* dev, fz_device* target);

inline fz_device* targetOf(fz_device* dev) { return reinterpret_cast<ForwardDevice*>(dev)->target; }

// A device in front of target that drops the text drawn, filled or stroked or invisible, and
// forwards everything else: for a reader of the page's images alone, which then skips the work
// of every character. Text used as a clip goes on, so the target's clips stay balanced.
fz_device* newTextDropDevice(fz_context* ctx, fz_device* target);

} // namespace docora
