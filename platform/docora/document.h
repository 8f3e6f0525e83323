// One open document: the MuPDF document, its lock, its cached page bounds
// and its outline tree. Documents are shared (std::shared_ptr) between the handle registry,
// queued renders and running entries; close() makes every later use fail.
//
// Locking: every MuPDF call on the document runs inside an Access, which holds the document's
// mutex and fails (throws std::runtime_error) once the document is closed. Pages are run
// straight into their device under the lock: recording display lists to draw them outside the
// lock cost more than the overlap gained (MuPDF's glyph cache serialises text drawing anyway).
#pragma once

#include "glyphmaps.h"
#include "linkguard.h"
#include "muptr.h"
#include "pagerecording.h"
#include "shadepictures.h"
#include "widenames.h"

#include <condition_variable>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

struct DocoraCatalogNode;

namespace docora {

struct TextModel;

class Document {
public:
    // Opens a document from a UTF-8 path; throws OpenFailure with the engine error code. With fd
    // (open for reading, the caller's; it stays open) the document is read from it and the path
    // only names it (its suffix, the messages); else the path is opened once.
    static std::shared_ptr<Document> open(const std::string& utf8Path, int fd = -1);
    ~Document();

    class Access {
    public:
        explicit Access(Document& doc);
        fz_document* fz() const { return m_doc.m_doc.get(); }
        Document& doc() const { return m_doc; }
    private:
        Document& m_doc;
        std::lock_guard<std::mutex> m_lock;
    };

    int pageCount() const { return m_pageCount; }
    bool validPage(int page) const { return page >= 1 && page <= m_pageCount; }
    // Page bounds in points (rotation applied), cached. Throws on a bad page or a closed
    // document. A cached page's bounds never wait for the document's lock, so a view asking for
    // a picture is not held up by a render running meanwhile.
    fz_rect bounds(int page);
    // Runs the page (contents, annotations) through dev with ctm and closes dev. Throws.
    void runPage(int page, fz_device* dev, fz_matrix ctm);
    // Loads the page under the caller's Access, a PDF page's link targets guarded first
    // (linkguard.h).
    PagePtr loadPage(const Access& access, int page);
    // Runs the loaded page into dev under the caller's Access, as MuPDF would, with the content's
    // nesting bounded; with pdfWindow, as that part of the page (pagerun.h). Throws.
    void runLoadedPage(const Access& access, int page, fz_page* loaded, fz_device* dev,
                       fz_matrix ctm, const fz_rect* pdfWindow = nullptr);

    // Runs of pages kept for rendering them again (pagerecording.h), each with what its render
    // found out about the page (namesPictures), the newest kKeptRuns of the document (what a
    // page view holds: the pages on screen, one behind, three ahead, and a few more), under the
    // caller's Access. A run is found for the page and the exact transform it was recorded
    // with. Once the document changes in memory (MuPDF repairs its cross-reference table, or
    // the link guard replaces a damaged object) every kept run is dropped: the page might not
    // run the same again. keepRun never throws (a run that cannot be kept is not).
    static constexpr size_t kKeptRuns = 8;
    // The pictures the kept runs hold scaled (scaledpictures.h) come to at most this; the
    // oldest runs' go first.
    static constexpr size_t kScaledPictureBytes = size_t(16) << 20;
    struct KeptRun {
        std::shared_ptr<const PageRecording> run; // null: none kept
        bool namesPictures = false;
    };
    KeptRun keptRun(const Access& access, int page, fz_matrix ctm);
    void keepRun(const Access& access, int page, fz_matrix ctm, KeptRun run);

    // Render accounting: beginRender fails once the document is closing.
    bool beginRender();
    void endRender();
    // Waits for running renders, then frees the MuPDF document and cached records.
    void close();

    // Outline tree of 252, built once and kept until close.
    DocoraCatalogNode* outline();

    // The pictures of a page as the image entries read them (59, 63, 60, 64), kept for the page
    // last asked for: listing a page's pictures and saving them runs the page once, not once a
    // picture. Read again once the document changes in memory.
    std::shared_ptr<const TextModel> pageImages(int page);
    // Where a picture was first asked about (page, index), by its image and the turn it is saved
    // with: a picture drawn many times is one picture, and so is a shading drawn at many sizes
    // (shadePictureIdentity); (page, index) itself the first time. The images are held until the
    // document closes, so no other takes their address.
    std::pair<int, int> firstPlacement(fz_image* image, int rotation, int page, int index);

    // The pictures of the document's shadings (shadepictures.h), under the caller's Access:
    // a shading drawn on many pages, or many times on one, is one picture.
    ShadePictures& shadePictures(const Access&) { return m_shadePictures; }

    // The glyph names of the document's fonts as the character filter reads them (widenames.h),
    // under the caller's Access.
    WideNames& wideNames(const Access&) { return m_wideNames; }

    // Garbled-text repair maps applied to every text read from the document (null = none).
    std::shared_ptr<const GlyphMaps> glyphMaps();
    void setGlyphMaps(std::shared_ptr<const GlyphMaps> maps);

private:
    Document() = default;
    std::mutex m_mutex; // guards m_doc and the caches below
    DocumentPtr m_doc;
    bool m_closed = false;
    int m_pageCount = 0;
    // Only the pages asked for: the page count may still run to millions in a valid file.
    // Filled under m_mutex as well, and emptied when the document closes.
    std::mutex m_boundsMutex;
    std::unordered_map<int, fz_rect> m_bounds;
    // Object numbers of the pages of a PDF with a regular page tree, in page order (else empty),
    // found by walking the whole tree: only once a page's size or the outline needs them.
    std::vector<int> m_pageObjects;
    bool m_pageObjectsKnown = false;
    const std::vector<int>& pageObjects(const Access& access);
    DocoraCatalogNode* m_outline = nullptr;
    bool m_outlineLoaded = false;
    std::shared_ptr<const GlyphMaps> m_glyphMaps;
    LinkGuard m_linkGuard; // under m_mutex
    // Under m_mutex: the kept runs, newest last, and the document's state they were run in.
    struct KeptPageRun {
        int page;
        fz_matrix ctm;
        KeptRun run;
    };
    std::list<KeptPageRun> m_runs;
    int m_runsState = 0;
    int memoryState(const Access& access); // changes as the document does in memory
    ShadePictures m_shadePictures; // under m_mutex
    WideNames m_wideNames;         // under m_mutex

    // Taken before m_mutex: a page's pictures are loaded under it.
    std::mutex m_picturesMutex;
    std::shared_ptr<const TextModel> m_pagePictures;
    int m_picturesPage = 0;
    int m_picturesState = 0;
    std::map<std::pair<const void*, int>, std::pair<int, int>> m_firstPlacements;
    std::vector<ImagePtr> m_placedImages;

    std::mutex m_renderMutex;
    std::condition_variable m_renderDone;
    int m_renders = 0;
    bool m_closing = false;
};

// Open failure with the engine's error code (see entry 1).
struct OpenFailure : std::runtime_error {
    OpenFailure(int code, const std::string& what) : std::runtime_error(what), code(code) {}
    int code;
};

} // namespace docora
