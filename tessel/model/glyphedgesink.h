// A sink fed alongside the file's writer that takes a word's glyph edges as numbers, in place
// of the `char` elements that carry them in the file: a reader that keeps the edges and reads
// few of them spares itself an element per glyph.
#pragma once

#include <cstddef>

class GlyphEdgeSink {
public:
    // The `left` values of the count `char` elements of the `chars` element started last:
    // edges[i], 0 from size on, as the file writes them (three decimals).
    virtual void GlyphLefts(const double* edges, size_t size, size_t count) = 0;

protected:
    GlyphEdgeSink() = default;
    GlyphEdgeSink(const GlyphEdgeSink&) = default;
    GlyphEdgeSink& operator=(const GlyphEdgeSink&) = default;
    ~GlyphEdgeSink() = default;
};
