// Pictures the draw device scaled down for a kept page run (pagerecording.h), kept with the run
// so that drawing the page again paints them without scaling them again: on a page of pictures
// the scaling is nine tenths of drawing it.
//
// MuPDF's draw device scales a picture on every draw through fz_scale_pixmap_cached, a function
// of its own archive that the engine's link routes here (-Wl,--wrap; see CMakeLists.txt). While
// a run is recorded or played on a thread (Scope) and one of its image calls is on its way
// (atCall), a scaling is looked up by that call's place in the run, the picture it starts from
// (its place, size, components and colour space) and the scaling's own arguments. For one call
// of one run, that decides the picture it starts from (the image, the part of it and the
// reduction follow from the call's transform and the clip, which the arguments carry), and so
// the result, byte for byte. Every other scaling passes through.
#pragma once

#include <mupdf/fitz.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace docora {

class ScaledPictures {
public:
    ScaledPictures() = default;
    ScaledPictures(const ScaledPictures&) = delete;
    ScaledPictures& operator=(const ScaledPictures&) = delete;
    ~ScaledPictures(); // drops the pictures with the calling thread's context

    size_t bytes() const { return m_bytes; }
    void clear();

    // Makes the pictures the calling thread's while it lives: scalings are looked up in them,
    // and with a budget new ones are kept until they come to that many bytes. Never throws.
    class Scope {
    public:
        Scope(ScaledPictures& pictures, size_t budget);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ScaledPictures* m_outer;
        size_t m_outerBudget;
        int m_outerCall;
    };
    // The place in the run of the image call on its way on this thread; -1 between image calls.
    static void atCall(int index);

    struct Key {
        int call;
        int x, y, w, h; // the picture scaled: its place and size,
        int n, s, alpha; // its components,
        fz_colorspace* space; // and colour space
        uint32_t to[4]; // the scaling's x, y, w and h, bit for bit
        bool clipped;
        fz_irect clip;
        bool operator==(const Key& o) const;
    };
    fz_pixmap* find(const Key& key) const;
    // Keeps picture (a reference of its own) unless the budget would be passed. Never throws.
    void keep(fz_context* ctx, const Key& key, fz_pixmap* picture, size_t budget);

private:
    struct Kept {
        Key key;
        fz_pixmap* picture;
    };
    std::vector<Kept> m_kept;
    size_t m_bytes = 0;
};

} // namespace docora
