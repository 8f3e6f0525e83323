// A page's run kept as the drawing calls it made, so that the page can be drawn again without
// being read and interpreted again (a view scrolling back, a picture asked for again).
//
// The recording device stands in front of the device a render draws into: every call goes on to
// it as before and is kept with its arguments (MuPDF's objects by reference). play() makes the
// same calls with the same arguments in the same order into another device, so a draw device
// paints the same pixels byte for byte. MuPDF's own display list is not used: it narrows each
// clip to the bounds of what it holds and skips what has empty bounds, which can change pixels.
//
// A recording is usable only when the run was whole: no call failed on its way to the device,
// no pattern tile was skipped because the device had it cached (its content was then never
// run), and it stayed within kMaxRecordedCalls. The recording holds the fonts, images and shades
// its calls name until it is destroyed (with the calling thread's context; never throws).
#pragma once

#include "scaledpictures.h"

#include <mupdf/fitz.h>

#include <cstddef>
#include <string>
#include <vector>

namespace docora {

class PageRecording {
public:
    // Pages drawing more than this (maps, plots of many paths) are not kept.
    static constexpr size_t kMaxRecordedCalls = 20000;

    PageRecording();
    PageRecording(const PageRecording&) = delete;
    PageRecording& operator=(const PageRecording&) = delete;
    ~PageRecording();

    bool usable() const { return !m_broken; }
    // Makes the recorded calls into dev, a cached tile's content skipped as the interpreter would;
    // a call that fails is left out as the interpreter leaves it out (all but an abort, which
    // throws MuError).
    void play(fz_device* dev) const;

    // The pictures scaled for the run's image calls: kept while the run is recorded (a Scope
    // with a budget around the run into the recording device), looked up while it is played.
    ScaledPictures& scaledPictures() const { return m_scaled; }

    struct Call;

private:
    friend struct RecordingDevice;
    std::vector<Call> m_calls;
    std::vector<float> m_colors;      // the calls' colour values, in turn
    std::vector<std::string> m_names; // the layers' names, in turn
    bool m_broken = false;
    mutable ScaledPictures m_scaled; // a cache: what play() paints stays the same
};

// A device in front of target that records every call into rec as it passes it on. The caller
// closes and drops it before target; rec must outlive it.
fz_device* newRecordingDevice(fz_context* ctx, fz_device* target, PageRecording& rec);

} // namespace docora
