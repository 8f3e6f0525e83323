// Pixel buffers of the render entries, kept for reuse. A page picture is megabytes that the
// allocator would hand back to the system when it is freed and fault in page by page on the
// next render; a view scrolling through a document renders one such picture after the other.
//
// takePixels() hands out a buffer of at least the size asked (a new one when no spare one
// fits); givePixels() takes back one it handed out and keeps a few as spares (at most
// kSpareBuffers, kSpareBytes in all, the oldest freed first); any other pointer is freed with
// free(), so entry 365 still frees buffers of any origin. Thread-safe; never throws.
//
// kSpareBuffers covers what one page view holds (the pages on screen, one behind, three rendered
// ahead, and one on its way): when a view closes, or drops its pictures on a zoom change, the
// next document's pictures reuse those buffers instead of faulting in fresh ones (1-2 ms each,
// about as long as rendering the page). kSpareBytes bounds what the spares keep resident (64 MiB: ten A4 pages at
// 100 % on a 96 dpi screen take 36 MiB).
//
// New buffers of kMapFrom and more are mapped on their own, so a freed one goes back to the
// system at once rather than staying in the allocator's heap; an eighth more than asked is
// mapped but made present only when a picture needs it, so a spare also serves a picture a few
// percent larger (the next page of another paper size).
#pragma once

#include <cstddef>

namespace docora {

constexpr size_t kSpareBuffers = 10;
constexpr size_t kSpareBytes = size_t(64) << 20;
constexpr size_t kMapFrom = size_t(2) << 20;

// Null when the memory is not there.
unsigned char* takePixels(size_t bytes);
// Null is ignored.
void givePixels(void* buffer);
// Frees the spares (engine shut-down).
void dropSparePixels();

} // namespace docora
