#include "document.h"

#include "catalog.h"
#include "filekind.h"
#include "filestream.h"
#include "pagerecording.h"
#include "pagerun.h"
#include "pagetree.h"
#include "textmodel.h"
#include "xrefwidths.h"

#include <mupdf/pdf.h>

#include <cstring>

namespace docora {
namespace {

// Page sizes found by MuPDF's lookup before the whole page tree is walked for them.
constexpr size_t kPagesLookedUp = 8;

// Maps a MuPDF open failure to the engine's error codes. Opening a PDF is reading (or
// repairing) its cross-reference table, so any other failure of a PDF counts as that.
int openErrorCode(const MuError& e, FileKind kind)
{
    if (e.code == FZ_ERROR_MEMORY)
        return 5;
    std::string m = e.what();
    if (m.find("handler") != std::string::npos || m.find("unknown file type") != std::string::npos)
        return 2;
    if (m.find("crypt") != std::string::npos || m.find("security") != std::string::npos)
        return 15;
    if (kind == FileKind::Pdf || kind == FileKind::MakerPdf)
        return 7;
    // No PDF content, and MuPDF's handler for the name cannot read it either (a text file or an
    // empty file named .pdf): the file is of no type the engine reads.
    return 2;
}

// The file as a stream; with implausible cross-reference widths a copy in memory that hides
// them, so MuPDF rebuilds the table instead of reading billions of bytes per entry.
StreamPtr openPdfStream(const std::string& path, int fd)
{
    const std::vector<uint64_t> hidden = implausibleXrefWidths(fd);
    if (hidden.empty())
        return StreamPtr(muCall([&](fz_context* c) { return openFileStream(c, fd); }));
    const std::string bytes = readWithXrefWidthsHidden(fd, path, hidden);
    BufferPtr buffer(muCall([&](fz_context* c) {
        return fz_new_buffer_from_copied_data(
            c, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    }));
    return StreamPtr(muCall([&](fz_context* c) { return fz_open_buffer(c, buffer.get()); }));
}

DocumentPtr openMuDocument(const std::string& path, int fd, FileKind kind)
{
    if (kind == FileKind::Pdf || kind == FileKind::MakerPdf) {
        // By content: maker-format names that hold PDF bytes open as PDF.
        StreamPtr stm = openPdfStream(path, fd);
        return DocumentPtr(muCall([&](fz_context* c) {
            return fz_open_document_with_stream(c, "application/pdf", stm.get());
        }));
    }
    // The name picks MuPDF's handler, as it does when MuPDF opens the path itself.
    StreamPtr stm(muCall([&](fz_context* c) { return openFileStream(c, fd); }));
    return DocumentPtr(muCall([&](fz_context* c) {
        return fz_open_document_with_stream(c, path.c_str(), stm.get());
    }));
}

} // namespace

std::shared_ptr<Document> Document::open(const std::string& path, int fd)
{
    // Every read of the open goes through one descriptor: a file put in the path's place
    // meanwhile is never read.
    std::unique_ptr<OpenedFile> own;
    if (fd < 0) {
        own.reset(new OpenedFile(path));
        fd = own->fd();
    }
    FileKind kind = fileKind(path, fd);
    if (kind == FileKind::Unreadable)
        throw OpenFailure(1, "cannot read file: " + path);
    if (kind == FileKind::NotOpenable)
        throw OpenFailure(2, "unrecognised file type: " + path);
    std::shared_ptr<Document> doc(new Document);
    try {
        doc->m_doc = openMuDocument(path, fd, kind);
        fz_document* d = doc->m_doc.get();
        if (muCall([&](fz_context* c) { return fz_needs_password(c, d); }) &&
            !muCall([&](fz_context* c) { return fz_authenticate_password(c, d, ""); }))
            throw OpenFailure(13, "password needed");
        const int claimed = muCall([&](fz_context* c) { return fz_count_pages(c, d); });
        doc->m_pageCount = checkedPageCount(d, claimed);
    } catch (const MuError& e) {
        throw OpenFailure(openErrorCode(e, kind), e.what());
    }
    if (doc->m_pageCount <= 0)
        throw OpenFailure(8, "document has no readable pages");
    return doc;
}

Document::~Document() { freeCatalog(m_outline); }

Document::Access::Access(Document& doc) : m_doc(doc), m_lock(doc.m_mutex)
{
    if (doc.m_closed || !doc.m_doc)
        throw std::runtime_error("document is closed");
}

PagePtr Document::loadPage(const Access& access, int page)
{
    if (!validPage(page))
        throw std::out_of_range("page out of range");
    if (pdf_document* pdf = pdf_specifics(mu(), access.fz()))
        m_linkGuard.beforePage(pdf, page);
    return PagePtr(muCall([&](fz_context* c) { return fz_load_page(c, access.fz(), page - 1); }));
}

const std::vector<int>& Document::pageObjects(const Access& access)
{
    if (!m_pageObjectsKnown) {
        m_pageObjects = regularPageObjects(access.fz(), m_pageCount);
        m_pageObjectsKnown = true;
    }
    return m_pageObjects;
}

fz_rect Document::bounds(int page)
{
    if (!validPage(page))
        throw std::out_of_range("page out of range");
    size_t asked = 0;
    {
        std::lock_guard<std::mutex> lock(m_boundsMutex);
        auto known = m_bounds.find(page);
        if (known != m_bounds.end())
            return known->second;
        asked = m_bounds.size();
    }
    Access access(*this);
    // A PDF page's box comes from its dictionary; loading the page would also read its
    // resources, annotations and links, which a view asking for every page's size does not need.
    fz_document* d = access.fz();
    pdf_document* pdf = muCall([&](fz_context* c) { return pdf_specifics(c, d); });
    fz_rect b;
    if (pdf) {
        // MuPDF's lookup reads only the nodes on the page's way, but scans every kid before it:
        // the first few pages are found so, a view asking for every page's size walks the tree.
        static const std::vector<int> lookUp;
        const std::vector<int>& objects = asked < kPagesLookedUp ? lookUp : pageObjects(access);
        b = muCall([&](fz_context* c) {
            fz_rect box;
            fz_matrix ctm;
            if (objects.empty()) {
                pdf_page_obj_transform(c, pdf_lookup_page_obj(c, pdf, page - 1), &box, &ctm);
            } else {
                pdf_obj* obj = pdf_load_object(c, pdf, objects[size_t(page - 1)]);
                fz_try(c)
                    pdf_page_obj_transform(c, obj, &box, &ctm);
                fz_always(c)
                    pdf_drop_obj(c, obj);
                fz_catch(c)
                    fz_rethrow(c);
            }
            return fz_transform_rect(box, ctm);
        });
    } else {
        PagePtr p = loadPage(access, page);
        b = muCall([&](fz_context* c) { return fz_bound_page(c, p.get()); });
    }
    std::lock_guard<std::mutex> lock(m_boundsMutex);
    m_bounds.emplace(page, b);
    return b;
}

std::shared_ptr<const GlyphMaps> Document::glyphMaps()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_glyphMaps;
}

void Document::setGlyphMaps(std::shared_ptr<const GlyphMaps> maps)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_glyphMaps = std::move(maps);
}

void Document::runPage(int page, fz_device* dev, fz_matrix ctm)
{
    Access access(*this);
    PagePtr p = loadPage(access, page);
    runLoadedPage(access, page, p.get(), dev, ctm);
    muCall([&](fz_context* c) { fz_close_device(c, dev); });
}

void Document::runLoadedPage(const Access&, int, fz_page* loaded, fz_device* dev, fz_matrix ctm,
                             const fz_rect* pdfWindow)
{
    runPageBounded(loaded, dev, ctm, pdfWindow);
}

int Document::memoryState(const Access& access)
{
    pdf_document* pdf = pdf_specifics(mu(), access.fz());
    const int repaired = pdf ? muCall([&](fz_context* c) { return pdf_was_repaired(c, pdf); }) : 0;
    return m_linkGuard.damaged() * 2 + (repaired ? 1 : 0);
}

namespace {

bool sameMatrix(const fz_matrix& a, const fz_matrix& b)
{
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.e == b.e && a.f == b.f;
}

} // namespace

Document::KeptRun Document::keptRun(const Access& access, int page, fz_matrix ctm)
{
    const int state = memoryState(access);
    if (state != m_runsState) {
        m_runs.clear();
        m_runsState = state;
    }
    for (auto it = m_runs.begin(); it != m_runs.end(); ++it)
        if (it->page == page && sameMatrix(it->ctm, ctm)) {
            m_runs.splice(m_runs.end(), m_runs, it); // the newest now
            return m_runs.back().run;
        }
    return KeptRun();
}

void Document::keepRun(const Access& access, int page, fz_matrix ctm, KeptRun run)
{
    if (!run.run || !run.run->usable())
        return;
    try {
        if (memoryState(access) != m_runsState)
            return; // changed while the page ran: keptRun drops the others on its next call
        m_runs.remove_if([&](const KeptPageRun& r) { return r.page == page && sameMatrix(r.ctm, ctm); });
        m_runs.push_back(KeptPageRun{page, ctm, std::move(run)});
        if (m_runs.size() > kKeptRuns)
            m_runs.pop_front();
        size_t scaled = 0;
        for (auto it = m_runs.rbegin(); it != m_runs.rend(); ++it) {
            ScaledPictures& pictures = it->run.run->scaledPictures();
            if (scaled + pictures.bytes() > kScaledPictureBytes)
                pictures.clear();
            scaled += pictures.bytes();
        }
    } catch (const std::exception&) {
        // Not kept: the page runs again next time.
    }
}

bool Document::beginRender()
{
    std::lock_guard<std::mutex> lock(m_renderMutex);
    if (m_closing)
        return false;
    ++m_renders;
    return true;
}

void Document::endRender()
{
    std::lock_guard<std::mutex> lock(m_renderMutex);
    if (--m_renders == 0)
        m_renderDone.notify_all();
}

void Document::close()
{
    {
        std::unique_lock<std::mutex> lock(m_renderMutex);
        m_closing = true;
        m_renderDone.wait(lock, [this] { return m_renders == 0; });
    }
    std::lock_guard<std::mutex> picturesLock(m_picturesMutex);
    m_pagePictures.reset();
    m_firstPlacements.clear();
    m_placedImages.clear();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_closed = true;
    m_runs.clear(); // they hold the document's fonts and images
    m_shadePictures.clear();
    m_wideNames.clear(); // it holds the document's fonts
    m_doc.reset();
    std::lock_guard<std::mutex> boundsLock(m_boundsMutex);
    m_bounds.clear();
}

std::shared_ptr<const TextModel> Document::pageImages(int page)
{
    std::lock_guard<std::mutex> lock(m_picturesMutex);
    int state = 0;
    {
        Access access(*this);
        state = memoryState(access);
    }
    if (!m_pagePictures || m_picturesPage != page || m_picturesState != state) {
        m_pagePictures.reset(); // one page's pictures held at a time
        m_pagePictures = std::make_shared<const TextModel>(loadPageImages(*this, page));
        m_picturesPage = page;
        m_picturesState = state;
    }
    return m_pagePictures;
}

std::pair<int, int> Document::firstPlacement(fz_image* image, int rotation, int page, int index)
{
    std::lock_guard<std::mutex> lock(m_picturesMutex);
    const auto placed = m_firstPlacements.emplace(std::make_pair(shadePictureIdentity(image), rotation),
                                                std::make_pair(page, index));
    if (placed.second) {
        try {
            m_placedImages.emplace_back(fz_keep_image(mu(), image));
        } catch (...) {
            m_firstPlacements.erase(placed.first);
            throw;
        }
    }
    return placed.first->second;
}

DocoraCatalogNode* Document::outline()
{
    Access access(*this);
    if (!m_outlineLoaded) {
        // Destinations resolve through the pages the tree reaches, never a table sized by the
        // page count the file claims.
        if (pageObjects(access).empty())
            m_outline = buildCatalog(access.fz(), reachablePageObjects(access.fz(), m_pageCount),
                                     m_linkGuard);
        else
            m_outline = buildCatalog(access.fz(), m_pageObjects, m_linkGuard);
        m_outlineLoaded = true;
    }
    return m_outline;
}

} // namespace docora
