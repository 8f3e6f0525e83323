// Owning holders for MuPDF objects: each drops its object with the calling thread's context.
// Dropping never throws, so holders are safe on every error path.
#pragma once

#include "mucontext.h"

#include <mupdf/pdf.h>

#include <memory>

namespace docora {

template <class T, void (*Drop)(fz_context*, T*)> struct MuDrop {
    void operator()(T* p) const { Drop(mu(), p); }
};
template <class T, void (*Drop)(fz_context*, T*)> using MuPtr = std::unique_ptr<T, MuDrop<T, Drop>>;

using DocumentPtr = MuPtr<fz_document, fz_drop_document>;
using PagePtr = MuPtr<fz_page, fz_drop_page>;
using StextPtr = MuPtr<fz_stext_page, fz_drop_stext_page>;
using DevicePtr = MuPtr<fz_device, fz_drop_device>;
using PixmapPtr = MuPtr<fz_pixmap, fz_drop_pixmap>;
using BufferPtr = MuPtr<fz_buffer, fz_drop_buffer>;
using StreamPtr = MuPtr<fz_stream, fz_drop_stream>;
using OutlinePtr = MuPtr<fz_outline, fz_drop_outline>;
using LinkPtr = MuPtr<fz_link, fz_drop_link>;
using ImagePtr = MuPtr<fz_image, fz_drop_image>;
using FontPtr = MuPtr<fz_font, fz_drop_font>;
inline void dropText(fz_context* ctx, fz_text* text) { fz_drop_text(ctx, text); } // takes const
using TextPtr = MuPtr<fz_text, dropText>;
using ObjPtr = MuPtr<pdf_obj, pdf_drop_obj>;

} // namespace docora
