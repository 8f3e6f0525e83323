#include "pdfcopy.h"

#include "document.h"
#include "savetarget.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace docora {
namespace {

using WriterPtr = MuPtr<fz_document_writer, fz_drop_document_writer>;

// Writes every page of a non-PDF document into a PDF in memory and opens that.
PdfDocumentPtr convertToPdf(Document& doc)
{
    BufferPtr buffer(muCall([](fz_context* c) { return fz_new_buffer(c, 64 * 1024); }));
    {
        Document::Access access(doc);
        // The writer owns the output from here on, also when its creation fails.
        fz_output* out = muCall([&](fz_context* c) { return fz_new_output_with_buffer(c, buffer.get()); });
        WriterPtr writer(muCall([&](fz_context* c) { return fz_new_pdf_writer_with_output(c, out, ""); }));
        for (int page = 1; page <= doc.pageCount(); ++page) {
            PagePtr p = doc.loadPage(access, page);
            muCall([&](fz_context* c) {
                fz_device* dev = fz_begin_page(c, writer.get(), fz_bound_page(c, p.get()));
                fz_run_page(c, p.get(), dev, fz_identity, nullptr);
                fz_end_page(c, writer.get());
            });
        }
        muCall([&](fz_context* c) { fz_close_document_writer(c, writer.get()); });
    }
    StreamPtr stream(muCall([&](fz_context* c) { return fz_open_buffer(c, buffer.get()); }));
    return PdfDocumentPtr(muCall([&](fz_context* c) { return pdf_open_document_with_stream(c, stream.get()); }));
}

int parseNumber(const std::string& text)
{
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        throw std::invalid_argument("bad page range");
    return std::stoi(text);
}

std::string trimmed(const std::string& s)
{
    size_t a = s.find_first_not_of(" \t");
    size_t b = s.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// The top of a page in PDF units (its media box's upper edge).
float pageTop(fz_context* c, pdf_obj* page)
{
    fz_rect box = pdf_to_rect(c, pdf_dict_get_inheritable(c, page, PDF_NAME(MediaBox)));
    return box.y1;
}

// The document's own PDF, or null when its content is another format.
PdfDocumentPtr pdfOf(Document& doc)
{
    Document::Access access(doc);
    pdf_document* pdf = muCall([&](fz_context* c) { return pdf_specifics(c, access.fz()); });
    return pdf ? PdfDocumentPtr(muCall([&](fz_context* c) { return pdf_keep_document(c, pdf); })) : nullptr;
}

} // namespace

PdfDocumentPtr openAsPdf(const std::string& utf8Path)
{
    std::shared_ptr<Document> doc = Document::open(utf8Path);
    if (PdfDocumentPtr pdf = pdfOf(*doc))
        return pdf;
    return convertToPdf(*doc);
}

PdfDocumentPtr openPdfContent(const std::string& utf8Path)
{
    PdfDocumentPtr pdf = pdfOf(*Document::open(utf8Path));
    if (!pdf)
        throw std::runtime_error("not a PDF: " + utf8Path);
    return pdf;
}

std::vector<int> parsePageList(const char* text, int pageCount)
{
    std::vector<int> pages;
    const std::string all = text ? trimmed(text) : std::string();
    if (all.empty()) {
        for (int p = 1; p <= pageCount; ++p)
            pages.push_back(p);
        return pages;
    }
    size_t start = 0;
    while (start <= all.size()) {
        size_t comma = all.find(',', start);
        const std::string item = trimmed(all.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        size_t dash = item.find('-');
        int first = parseNumber(trimmed(item.substr(0, dash)));
        int last = dash == std::string::npos ? first : parseNumber(trimmed(item.substr(dash + 1)));
        if (last < first)
            throw std::invalid_argument("page range runs backwards");
        if (first < 1 || last > pageCount)
            throw std::out_of_range("page out of range");
        for (int p = first; p <= last; ++p)
            pages.push_back(p);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return pages;
}

void appendPages(pdf_document* dest, pdf_document* src, const std::vector<int>& pages,
                 const std::function<bool(int done)>& progress)
{
    GraftMapPtr map(muCall([&](fz_context* c) { return pdf_new_graft_map(c, dest); }));
    int done = 0;
    for (int page : pages) {
        muCall([&](fz_context* c) { pdf_graft_mapped_page(c, map.get(), -1, src, page - 1); });
        ++done;
        if (progress && !progress(done))
            throw std::runtime_error("stopped");
    }
}

void setFlatOutline(pdf_document* dest, const std::vector<OutlineEntry>& entries)
{
    if (entries.empty())
        return;
    muCall([&](fz_context* c) {
        pdf_obj* root = pdf_dict_get(c, pdf_trailer(c, dest), PDF_NAME(Root));
        pdf_obj* outlines = pdf_add_new_dict(c, dest, 4);
        pdf_dict_put(c, outlines, PDF_NAME(Type), PDF_NAME(Outlines));
        pdf_dict_put_drop(c, root, PDF_NAME(Outlines), outlines);
        pdf_obj* previous = nullptr;
        for (const OutlineEntry& entry : entries) {
            pdf_obj* item = pdf_add_new_dict(c, dest, 5);
            pdf_dict_put_text_string(c, item, PDF_NAME(Title), entry.title.c_str());
            pdf_dict_put(c, item, PDF_NAME(Parent), outlines);
            pdf_obj* page = pdf_lookup_page_obj(c, dest, entry.page - 1);
            pdf_obj* target = pdf_dict_put_array(c, item, PDF_NAME(Dest), 5);
            pdf_array_push(c, target, page);
            pdf_array_push(c, target, PDF_NAME(XYZ));
            pdf_array_push_real(c, target, 0);
            pdf_array_push_real(c, target, pageTop(c, page));
            pdf_array_push_int(c, target, 0);
            if (previous) {
                pdf_dict_put(c, previous, PDF_NAME(Next), item);
                pdf_dict_put(c, item, PDF_NAME(Prev), previous);
            } else {
                pdf_dict_put(c, outlines, PDF_NAME(First), item);
            }
            pdf_dict_put(c, outlines, PDF_NAME(Last), item);
            previous = item;
            pdf_drop_obj(c, item); // the document's object table keeps it
        }
        pdf_dict_put_int(c, outlines, PDF_NAME(Count), int(entries.size()));
    });
}

void savePdfAtomically(pdf_document* dest, const std::string& path)
{
    static std::atomic<unsigned> counter{0};
    std::string partial;
    for (int attempt = 0;; ++attempt) {
        partial = path + ".part" + std::to_string(getpid()) + "-" + std::to_string(counter++);
        int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            break;
        }
        if (errno != EEXIST || attempt > 100)
            throw std::runtime_error("cannot create " + partial + ": " + std::strerror(errno));
    }
    try {
        pdf_write_options options = pdf_default_write_options;
        options.do_garbage = 1;
        options.do_compress = 1;
        muCall([&](fz_context* c) { pdf_save_document(c, dest, partial.c_str(), &options); });
    } catch (...) {
        std::remove(partial.c_str());
        throw;
    }
    // Renamed over a file, written into a FIFO or device, refused for anything else.
    if (!savetarget::placeStaged(partial, path)) {
        int error = errno;
        std::remove(partial.c_str());
        throw std::runtime_error("cannot write " + path + ": " + std::strerror(error));
    }
}

std::string baseNameOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

} // namespace docora
