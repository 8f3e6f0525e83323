#include "extract/extractdriver.h"

#include "extract/classify.h"
#include "extract/completeanchors.h"
#include "extract/extractlog.h"
#include "extract/glyphedges.h"
#include "extract/harrow.h"
#include "extract/resultwriter.h"
#include "extract/textops.h"
#include "extract/layoutaccess.h"
#include "extract/layoutpages.h"
#include "extract/workers.h"
#include "markup.h"
#include "markupstream.h"
#include "model/codepage.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#if !EXTRACT_FOR_HARROW
#include "api/logger.h"
#endif

namespace EXTRACT_NS {

namespace {

constexpr const char* kWhere = "extractInfomation";

struct FieldStep {
    int bit;
    const char* name;
    int32_t (Harrow::*periodical)(const PeriodicalPages&);
    int32_t (Harrow::*dissertation)(CMarkup&);
};

// The order matters: later dispatchers read what earlier ones found.
const FieldStep kSteps[] = {
    {1, "title", &Harrow::getPeriodicalTitle, &Harrow::getDissertationTitle},
    {2, "authors", &Harrow::getPeriodicalAuthors, &Harrow::getDissertationAuthors},
    {4, "abstract", &Harrow::getPeriodicalAbstract, &Harrow::getDissertationAbstract},
    {8, "keyWords", &Harrow::getPeriodicalKeyWords, &Harrow::getDissertationKeyWords},
    {16, "references", &Harrow::getPeriodicalReferences, &Harrow::getDissertationReferences},
    {32, "catalogs", &Harrow::getPeriodicalCatalogs, &Harrow::getDissertationCatalogs},
    {64, "hrefs", &Harrow::getPeriodicalHrefs, &Harrow::getDissertationHrefs},
};

using SectionWriter = void (*)(const Harrow&, CMarkup&);
const SectionWriter kWriters[] = {writeTitleNode,    writeAuthorsNode,    writeAbstractNode,
                                  writeKeyWordsNode, writeReferencesNode, writeCatalogsNode,
                                  writeHrefsNode};

void startRun(const char* mode) {
#if !EXTRACT_FOR_HARROW
    // Level 0 admits no line, so nothing reaches "extract_logs": extraction runs silently.
    LogInit("extract_logs", 0, true);
#endif
    (void)mode; // harrow's build drops its information lines
    EXTRACT_INFO(kWhere, "***********************************************");
    EXTRACT_INFOF(kWhere, "%s", mode);
}

void removeOldExtract(CMarkup& result) {
    result.ResetPos();
    if (result.FindElem("Extract")) {
        result.RemoveElem();
        EXTRACT_INFO(kWhere, "提取结果需保存的CMarkup对象内不为空,清空节点");
    }
    result.ResetPos();
}

// 0 when the document is a paper the extractor works on, else -1 or -2; kind is set then.
int32_t classify(CMarkup& layout, int32_t& kind) {
    const int32_t language = DocumentOfLanguage(layout);
    if (language < 0)
        return -1;
    kind = DocumentOfType(layout, language);
    if (kind == 0 || (language == 2 && kind == 2))
        return -2;
    return 0;
}

void writeEmptyExtract(CMarkup& result, int fieldBits) {
    EXTRACT_INFO(kWhere, "创建辅助阅读空节点");
    result.AddElem("Extract");
    result.IntoElem();
    writeEmptySections(result, fieldBits);
    result.OutOfElem();
}

// A loaded article's pages for its dispatchers: read once, with the glyph edges when the
// keyword occurrences read them (a document that is not English, its keywords asked for), and
// never held while the references read the document itself, so that the run holds no more
// than the document and one reading of its pages.
class LoadedArticle {
public:
    LoadedArticle(CMarkup& layout, int fieldBits) : m_layout(layout) {
        m_glyphs =
            (fieldBits & 8) != 0 && DocumentOfLanguage(layout) != 2 ? Glyphs::Edges : Glyphs::None;
    }
    // For the step of `bit`.
    const PeriodicalPages& pages(int bit) {
        if (bit == 16) {
            m_pages = std::vector<LayoutPage>();
            m_read = false;
            return m_none;
        }
        if (!m_read) {
            readLayoutPages(m_layout, m_pages, m_glyphs);
            m_read = true;
        }
        return m_article;
    }

private:
    // findInnerKeywords over the pages read.
    void searchOccurrences(const std::vector<TextItem>& keywords,
                           std::vector<TextItem>& occurrences) {
        if (m_glyphs != Glyphs::Edges) {
            findInnerKeywords(m_layout, keywords, occurrences);
            return;
        }
        findInnerKeywords(m_pages, keywords, occurrences);
    }

    CMarkup& m_layout;
    Glyphs m_glyphs = Glyphs::None;
    std::vector<LayoutPage> m_pages;
    bool m_read = false;
    const std::vector<LayoutPage> m_noPages;
    const PeriodicalPages m_article{
        m_pages, &m_layout,
        [this](const std::vector<TextItem>& keywords, std::vector<TextItem>& occurrences) {
            searchOccurrences(keywords, occurrences);
        }};
    const PeriodicalPages m_none{m_noPages, &m_layout, {}};
};

// Runs the dispatchers of the requested bits; the number of fields found. An article's pages
// come in `article`, or are read from the loaded document.
int runDispatchers(Harrow& harrow, CMarkup& layout, int32_t kind, int fieldBits,
                   const PeriodicalPages* article = nullptr) {
    std::optional<LoadedArticle> loaded;
    if (kind == 1 && article == nullptr)
        loaded.emplace(layout, fieldBits);
    int successes = 0;
    for (const FieldStep& step : kSteps) {
        if (!(fieldBits & step.bit))
            continue;
        EXTRACT_INFOF(kWhere, "start extract %s", step.name);
        const PeriodicalPages* pages = loaded ? &loaded->pages(step.bit) : article;
        const int32_t found =
            kind == 1 ? (harrow.*step.periodical)(*pages) : (harrow.*step.dissertation)(layout);
        if (found >= 0) {
            EXTRACT_INFOF(kWhere, "%s extract success", step.name);
            ++successes;
        } else {
            EXTRACT_INFOF(kWhere, "%s extract fail", step.name);
        }
    }
    return successes;
}

// The new `Extract` element of a classified document whose fields are found.
int32_t writeExtract(Harrow& harrow, CMarkup& result, int fieldBits, int successes) {
    result.ResetPos();
    result.AddElem("Extract");
    result.IntoElem();
    if (kForHarrow || successes > 0)
        completeAnchors(harrow);
    for (size_t i = 0; i < std::size(kWriters); ++i) {
        const bool write = kForHarrow ? (fieldBits & kSteps[i].bit) != 0 : successes > 0;
        if (write)
            kWriters[i](harrow, result);
    }
    result.OutOfElem();
    EXTRACT_INFO(kWhere, "***********************************************");
    return kForHarrow || successes > 0 ? 0 : -1;
}

// Extraction of a classified document into a new `Extract` element.
int32_t extractClassified(CMarkup& layout, CMarkup& result, int32_t kind, int fieldBits) {
    auto harrow = std::make_unique<Harrow>();
    const int successes = runDispatchers(*harrow, layout, kind, fieldBits);
    return writeExtract(*harrow, result, fieldBits, successes);
}

// The rest of a run once the document is classified (code from classify); layout is read only
// for a paper.
int32_t extractAfterClassify(CMarkup& layout, CMarkup& result, int fieldBits, int32_t code,
                             int32_t kind) {
    if (code != 0) {
        if (kForHarrow)
            writeEmptyExtract(result, fieldBits);
        return code;
    }
    if (!kForHarrow)
        removeOldExtract(result);
    return extractClassified(layout, result, kind, fieldBits);
}

// Classification never reads past the first page numbered above this; the English test counts
// the pages and reads none.
constexpr int32_t kClassifiedWithin = 50;

// A start tag as the tag of an empty element.
std::string emptyElement(std::string_view startTag) {
    const bool empty = startTag.size() >= 2 && startTag[startTag.size() - 2] == '/';
    return std::string(startTag.substr(0, startTag.size() - (empty ? 0 : 1))) +
           (empty ? "" : "/>");
}

// The pageNum of a page element from its start tag (0 when it has none).
int32_t pageNumOf(std::string_view startTag) {
    if (startTag.size() < 2)
        return 0;
    const bool empty = startTag[startTag.size() - 2] == '/';
    CMarkup tag(std::string(startTag.substr(0, startTag.size() - (empty ? 0 : 1))) +
                (empty ? "" : "/>"));
    return tag.FindElem("Page") ? intAttrib(tag, "pageNum") : 0;
}

// classify() over a layout file read a page at a time, holding only its first pages. False when
// the file is not a plain Pages file, or one of the pages classify() reads is malformed (the
// caller loads it then, so that odd files end as they always did). The pages past those are
// only counted, and only until there are more than kClassifiedWithin: a page malformed past
// them, or a file cut off there, shows when a paper loads the whole file. language: as
// DocumentOfLanguage gives it.
bool classifyFile(const std::string& layoutPath, int32_t& code, int32_t& kind,
                  int32_t& language) {
    MarkupStream pages(layoutPath, "Page");
    if (pages.failed() || pages.topName() != "Pages")
        return false;
    // The language comes from the pages its test reads, taken as soon as they are in; only a
    // Chinese document's type reads on, to the end of the head.
    std::string head = "<Pages>";
    CMarkup first;
    const auto parseHead = [&] { return first.SetDoc(head + "</Pages>"); };
    language = 0; // not known yet
    bool headComplete = false;
    int32_t count = 0;
    bool countedEnough = false;
    while (pages.nextText()) {
        ++count;
        if (headComplete) {
            // The English type only asks whether there are more pages than that.
            countedEnough = count > kClassifiedWithin;
            if (countedEnough)
                break;
            continue;
        }
        const int32_t number = pageNumOf(pages.childStartTag());
        if (number > kTypeReadWithin) {
            // Only its number is read: the page joins the head empty, once it reads as well
            // formed on its own (as it must within the head), so the head stays small.
            CMarkup alone;
            if (!alone.SetDoc("<Pages>" + pages.childText() + "</Pages>"))
                return false;
            head += emptyElement(pages.childStartTag());
        } else {
            head += pages.childText();
        }
        headComplete = number > kClassifiedWithin;
        if (language == 0 && number > kLanguageReadWithin && !headComplete) {
            if (!parseHead())
                return false;
            language = DocumentOfLanguage(first);
            headComplete = language == 2;
        }
    }
    if (!countedEnough && !pages.finished())
        return false;
    // A Chinese document's type reads the whole head; a head that ended before the language
    // test would stop gives the language too.
    if (language != 2) {
        if (!parseHead())
            return false;
        if (language == 0)
            language = DocumentOfLanguage(first);
    }
    // The English type is the page count of the whole file: more than 50 pages read as a
    // dissertation, as DocumentOfType counts them.
    kind = language == 2 ? (count > kClassifiedWithin ? 2 : 1) : DocumentOfType(first, language);
    code = language < 0 ? -1 : (kind == 0 || (language == 2 && kind == 2)) ? -2 : 0;
    return true;
}

// The fields a dissertation is extracted for a page at a time; the references and the links
// read the whole document.
constexpr int kStreamedDissertationBits = 1 | 2 | 4 | 8 | 32;

void countStep(int32_t found, const char* name, int& successes) {
    (void)name;
    if (found >= 0) {
        EXTRACT_INFOF(kWhere, "%s extract success", name);
        ++successes;
    } else {
        EXTRACT_INFOF(kWhere, "%s extract fail", name);
    }
}

// The pages of a text-line file parsed on a thread of its own, a few ahead of the caller, who
// reads the elements of the page before meanwhile: parsing is half of an extraction's work.
// Pages come out in file order; once next() has said false, failed() tells whether the file
// was malformed or cut off. The thread is stopped and joined on every path, and a failure to
// allocate there reaches the caller from next().
class PageDocuments {
public:
    explicit PageDocuments(const std::string& path) : m_stream(path, "Page") {
        m_thread = std::thread([this] { read(); });
    }
    ~PageDocuments() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    PageDocuments(const PageDocuments&) = delete;
    PageDocuments& operator=(const PageDocuments&) = delete;

    bool next(CMarkup& doc) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_waiting.empty() || m_done; });
        if (m_waiting.empty()) {
            if (m_failure)
                std::rethrow_exception(m_failure);
            return false;
        }
        doc = std::move(m_waiting.front());
        m_waiting.pop_front();
        lock.unlock();
        m_changed.notify_all();
        return true;
    }
    bool failed() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_failed;
    }

private:
    static constexpr size_t kAhead = 4;

    void read() {
        try {
            for (;;) {
                {
                    std::unique_lock<std::mutex> lock(m_mutex);
                    m_changed.wait(lock, [this] { return m_stop || m_waiting.size() < kAhead; });
                    if (m_stop)
                        break;
                }
                CMarkup doc; // a moved-from document is not used again
                const bool more = m_stream.next(doc);
                std::lock_guard<std::mutex> lock(m_mutex);
                if (!more) {
                    m_failed = m_stream.failed();
                    break;
                }
                m_waiting.push_back(std::move(doc));
                m_changed.notify_all();
            }
        } catch (...) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_failure = std::current_exception();
            m_failed = true;
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_changed.notify_all();
    }

    MarkupStream m_stream; // the thread's alone
    mutable std::mutex m_mutex;
    std::condition_variable m_changed; // a page waiting or taken, the end, or the stop
    std::deque<CMarkup> m_waiting;
    bool m_stop = false;
    bool m_done = false;
    bool m_failed = false;
    std::exception_ptr m_failure;
    std::thread m_thread;
};

// The next page of pages read into page and its document into doc, by default without its
// glyph edges (LayoutWord::edgesPending), which readItemEdges reads from doc when a line needs
// them; false at the end or on failure.
bool nextLayoutPage(PageDocuments& pages, CMarkup& doc, LayoutPage& page,
                    Glyphs glyphs = Glyphs::Pending) {
    std::vector<LayoutPage> read;
    while (pages.next(doc)) {
        if (readLayoutPages(doc, read, glyphs) && !read.empty()) {
            page = std::move(read.front());
            return true;
        }
    }
    return false;
}

// Where the glyph edges of a page read with its edges pending come from: all of them for a
// front page, which is held, or the index-th item's for a later page while it is taken.
class PageEdgeSource {
public:
    virtual void allEdges(LayoutPage& page) = 0;
    virtual void itemEdges(size_t index, LayoutItem& item) = 0;

protected:
    ~PageEdgeSource() = default;
};

// The dissertation's fields from its pages as they come in document order, as runDispatchers
// finds them in the loaded document: the front fields from the first pages, held until they
// are found, then every page goes to the keyword occurrences and the table of contents and is
// dropped (the contents keep what their second pass reads).
class DissertationStream {
public:
    DissertationStream(Harrow& harrow, int fieldBits) : m_harrow(harrow), m_fieldBits(fieldBits) {}

    // The next page, read with its edges pending, which edges gives while the call lasts.
    void addPage(LayoutPage&& page, PageEdgeSource& edges) {
        if (!m_frontDone && page.pageNum <= Harrow::kDissertationFrontPages) {
            // The occurrences are searched once the keywords are known, the page's edges gone
            // by then: they are read now.
            edges.allEdges(page);
            m_front.push_back(std::move(page));
            return;
        }
        if (!m_frontDone)
            endFront();
        take(std::move(page), &edges);
    }
    // After the last page: the number of fields found.
    int finish() {
        if (!m_frontDone)
            endFront();
        if (m_contents)
            countStep(m_harrow.getDissertationCatalogs(*m_contents), "catalogs", m_successes);
        return m_successes;
    }

private:
    void endFront() {
        m_frontDone = true;
        if (m_fieldBits & 1)
            countStep(m_harrow.getDissertationTitle(m_front), "title", m_successes);
        if (m_fieldBits & 2)
            countStep(m_harrow.getDissertationAuthors(m_front), "authors", m_successes);
        if (m_fieldBits & 4)
            countStep(m_harrow.getDissertationAbstract(m_front), "abstract", m_successes);
        if (m_fieldBits & 8)
            countStep(m_harrow.getDissertationKeyWords(m_front), "keyWords", m_successes);
        if ((m_fieldBits & 8) && !m_harrow.keyWordsCh.empty())
            m_occurrences =
                std::make_unique<InnerKeywordSearch>(m_harrow.keyWordsCh, m_harrow.innerKeyWords);
        if (m_fieldBits & 32)
            m_contents = std::make_unique<DissertationCatalogReader>();
        for (LayoutPage& read : m_front)
            take(std::move(read), nullptr);
        m_front = std::vector<LayoutPage>();
    }
    // edges: null for a front page, which has its edges.
    void take(LayoutPage&& read, PageEdgeSource* edges) {
        if (m_occurrences) {
            if (edges != nullptr)
                m_occurrences->addPage(read, [edges](size_t index, LayoutItem& item) {
                    edges->itemEdges(index, item);
                });
            else
                m_occurrences->addPage(read);
        }
        if (m_contents)
            m_contents->addPage(std::move(read));
    }

    Harrow& m_harrow;
    const int m_fieldBits;
    int m_successes = 0;
    bool m_frontDone = false;
    std::vector<LayoutPage> m_front;
    std::unique_ptr<InnerKeywordSearch> m_occurrences;
    std::unique_ptr<DissertationCatalogReader> m_contents;
};

// The edges of a page from its document.
class DocumentEdges final : public PageEdgeSource {
public:
    explicit DocumentEdges(CMarkup& doc) : m_doc(doc) {}
    void allEdges(LayoutPage& page) override {
        std::vector<LayoutPage> whole;
        readLayoutPages(m_doc, whole, Glyphs::Edges);
        page = std::move(whole.front());
    }
    void itemEdges(size_t index, LayoutItem& item) override { readItemEdges(m_doc, index, item); }

private:
    CMarkup& m_doc;
};

// The edges kept beside a page built from the writer's elements.
class KeptEdges final : public PageEdgeSource {
public:
    explicit KeptEdges(PageEdges& edges) : m_edges(edges) {}
    void allEdges(LayoutPage& page) override { takePageEdges(m_edges, page); }
    void itemEdges(size_t index, LayoutItem& item) override {
        takeItemEdges(m_edges, index, item);
    }

private:
    PageEdges& m_edges;
};

// The dissertation's fields with the file read a page at a time (DissertationStream). False
// when the file is malformed anywhere; the caller then goes the loaded document's way.
bool streamDissertation(const std::string& layoutPath, Harrow& harrow, int fieldBits,
                        int& successes) {
    PageDocuments pages(layoutPath);
    CMarkup doc;
    DocumentEdges edges(doc);
    DissertationStream stream(harrow, fieldBits);
    LayoutPage page;
    while (nextLayoutPage(pages, doc, page))
        stream.addPage(std::move(page), edges);
    if (pages.failed())
        return false;
    successes = stream.finish();
    return true;
}

} // namespace

int32_t extractInfomation(CMarkup& layout, CMarkup& result, int fieldBits) {
    startRun("提取方式二:传入参数为CMarkup类型");
    if (kForHarrow)
        removeOldExtract(result);
    int32_t kind = 0;
    const int32_t code = classify(layout, kind);
    return extractAfterClassify(layout, result, fieldBits, code, kind);
}

namespace {

// The fields an article's pages give without its file loaded: all but the references and the
// links, which read the loaded document.
constexpr int kArticleByPagesBits = 1 | 2 | 4 | 8 | 32;

bool articleByPages(int fieldBits) {
    return (fieldBits & ~kArticleByPagesBits & 127) == 0;
}

// Whether the keyword occurrences, the one reader of the glyph edges, run: an English document
// never gets them (language as DocumentOfLanguage gives it).
bool glyphsRead(int fieldBits, int32_t language) {
    return (fieldBits & 8) != 0 && language != 2;
}

using OccurrenceSearch =
    std::function<void(const std::vector<TextItem>& keywords, std::vector<TextItem>& occurrences)>;

// An article's fields from its every page (read as readLayoutPages reads them, the glyph edges
// left to `occurrences`) into a new `Extract` element, as the loaded document gives them.
int32_t extractArticle(const std::vector<LayoutPage>& pages, OccurrenceSearch occurrences,
                       CMarkup& result, int fieldBits) {
    const PeriodicalPages article{pages, nullptr, std::move(occurrences)};
    startRun("提取方式二:传入参数为CMarkup类型");
    removeOldExtract(result);
    auto found = std::make_unique<Harrow>();
    CMarkup none;
    const int successes = runDispatchers(*found, none, 1, fieldBits, &article);
    return writeExtract(*found, result, fieldBits, successes);
}

// An article's fields with its file read a page at a time into records (with the glyph edges
// when they are read), the file never held whole. False when the file is malformed anywhere;
// the caller loads it then.
bool extractArticleFile(const std::string& layoutPath, CMarkup& result, int fieldBits,
                        int32_t language, int32_t& code) {
    std::vector<LayoutPage> pages;
    {
        PageDocuments documents(layoutPath);
        CMarkup doc;
        LayoutPage page;
        const Glyphs glyphs = glyphsRead(fieldBits, language) ? Glyphs::Edges : Glyphs::None;
        while (nextLayoutPage(documents, doc, page, glyphs))
            pages.push_back(std::move(page));
        if (documents.failed())
            return false;
    }
    code = extractArticle(
        pages,
        [&pages](const std::vector<TextItem>& keywords, std::vector<TextItem>& occurrences) {
            findInnerKeywords(pages, keywords, occurrences);
        },
        result, fieldBits);
    return true;
}

// The end of extractInfomationFromFile once the file is classified and, if it is a
// dissertation, was not extracted a page at a time: only a paper needs the whole document; the
// rest never holds more than its first pages, and an article is read a page at a time unless
// its references or links are asked for. A paper whose file does not load whole goes the
// loaded document's way, which classifies it empty. The text is held compact, the glyphs' edges
// not at all when the run never reads them.
int32_t extractClassifiedFile(const std::string& layoutPath, CMarkup& result, int fieldBits,
                              int32_t code, int32_t kind, int32_t language) {
    int32_t articleCode = 0;
    if (code == 0 && kind == 1 && articleByPages(fieldBits) &&
        extractArticleFile(layoutPath, result, fieldBits, language, articleCode))
        return articleCode;
    CMarkup layout;
    if (code == 0 &&
        !layout.Load(layoutPath, glyphsRead(fieldBits, language) ? compactLayoutText
                                                                 : compactLayoutTextWithoutGlyphs))
        return extractInfomation(layout, result, fieldBits);
    startRun("提取方式二:传入参数为CMarkup类型");
    if (kForHarrow)
        removeOldExtract(result);
    return extractAfterClassify(layout, result, fieldBits, code, kind);
}

} // namespace

int32_t extractInfomationFromFile(const std::string& layoutPath, CMarkup& result,
                                  int fieldBits) {
    int32_t code = 0;
    int32_t kind = 0;
    int32_t language = 0;
    if (!classifyFile(layoutPath, code, kind, language)) {
        CMarkup layout;
        layout.Load(layoutPath);
        return extractInfomation(layout, result, fieldBits);
    }
    // A dissertation is read a page at a time as well, for the fields that allow it.
    if (code == 0 && kind != 1 && (fieldBits & ~kStreamedDissertationBits & 127) == 0) {
        auto harrow = std::make_unique<Harrow>();
        int successes = 0;
        if (streamDissertation(layoutPath, *harrow, fieldBits, successes)) {
            startRun("提取方式二:传入参数为CMarkup类型");
            removeOldExtract(result);
            return writeExtract(*harrow, result, fieldBits, successes);
        }
    }
    return extractClassifiedFile(layoutPath, result, fieldBits, code, kind, language);
}

struct PagesExtraction::State {
    enum class Phase { Classifying, Streaming, NotAPaper, WholeFile, Article };

    explicit State(int bits) : fieldBits(bits) {}

    void add(LayoutPage&& page, PageEdges& edges) {
        ++pages;
        if (phase == Phase::Streaming) {
            KeptEdges kept(edges);
            stream->addPage(std::move(page), kept);
        } else if (phase == Phase::Classifying || phase == Phase::Article) {
            held.push_back(std::move(page));
            heldEdges.push_back(edgesKept() ? std::move(edges) : PageEdges());
            if (phase == Phase::Classifying && scan.advance(held, false))
                decide();
        }
    }
    // The kind is known: the held pages go to the dissertation's stream, stay for an article
    // extracted from them, or are not needed.
    void decide() {
        if (scan.code != 0) {
            phase = Phase::NotAPaper;
        } else if (scan.kind != 1 && (fieldBits & ~kStreamedDissertationBits & 127) == 0) {
            phase = Phase::Streaming;
            harrow = std::make_unique<Harrow>();
            stream = std::make_unique<DissertationStream>(*harrow, fieldBits);
            for (size_t i = 0; i < held.size(); ++i) {
                KeptEdges kept(heldEdges[i]);
                stream->addPage(std::move(held[i]), kept);
            }
        } else if (scan.kind == 1 && articleByPages() && !dropped) {
            phase = Phase::Article;
            if (!edgesRead())
                heldEdges = std::vector<PageEdges>(held.size());
            return;
        } else {
            phase = Phase::WholeFile;
        }
        held = std::vector<LayoutPage>();
        heldEdges = std::vector<PageEdges>();
    }
    // Whether the pages to come are only counted: their content is not needed once the kind is
    // known (but for a dissertation streamed or an article), nor while an English document's
    // pages are counted that cannot make an article extracted from them (more pages are
    // expected than an English article has), whose pages held so far are then dropped.
    bool countingOnly() {
        if (phase == Phase::Classifying && scan.countsPagesOnly()) {
            if (articleByPages() && !dropped &&
                (expectedPages == 0 || expectedPages <= kClassifiedWithin)) {
                // An English article never reads its glyph edges.
                for (PageEdges& edges : heldEdges)
                    edges = PageEdges();
                return false;
            }
            for (LayoutPage& page : held)
                page = LayoutPage();
            for (PageEdges& edges : heldEdges)
                edges = PageEdges();
            dropped = true;
            return true;
        }
        return phase == Phase::NotAPaper || phase == Phase::WholeFile;
    }
    bool articleByPages() const { return EXTRACT_NS::articleByPages(fieldBits); }
    bool edgesRead() const { return glyphsRead(fieldBits, scan.language()); }
    // Whether a page's glyph edges are kept: while the kind is not known, those of any document
    // that is not English (a dissertation's front pages take theirs).
    bool edgesKept() const {
        return phase == Phase::Classifying ? scan.language() != 2 : edgesRead();
    }

    // An article's fields from its held pages, as extractClassifiedFile finds them in its file.
    int32_t extractArticle(CMarkup& result) {
        return EXTRACT_NS::extractArticle(
            held,
            [this](const std::vector<TextItem>& keywords, std::vector<TextItem>& occurrences) {
                InnerKeywordSearch search(keywords, occurrences);
                for (size_t i = 0; i < held.size(); ++i) {
                    KeptEdges kept(heldEdges[i]);
                    if (!search.addPage(held[i], [&kept](size_t index, LayoutItem& item) {
                            kept.itemEdges(index, item);
                        }))
                        return;
                }
            },
            result, fieldBits);
    }

    const int fieldBits;
    Phase phase = Phase::Classifying;
    size_t pages = 0;
    // The page count the document is expected to have, 0 when not known.
    int expectedPages = 0;
    // Whether held pages lost their content while an English document was counted.
    bool dropped = false;
    PaperKindScan scan;
    std::vector<LayoutPage> held; // until the kind is known, or an article's every page
    std::vector<PageEdges> heldEdges;
    std::unique_ptr<Harrow> harrow;
    std::unique_ptr<DissertationStream> stream;
};

PagesExtraction::PagesExtraction(int fieldBits)
    : LayoutPageBuilder([this](LayoutPage&& page, PageEdges&& edges) {
          m_state->add(std::move(page), edges);
          if (m_state->countingOnly())
              countPagesOnly();
      }),
      m_state(std::make_unique<State>(fieldBits)) {}

PagesExtraction::~PagesExtraction() = default;

void PagesExtraction::expectPages(int pages) {
    m_state->expectedPages = pages;
}

bool PagesExtraction::finish(CMarkup& result, int32_t& code) {
    State& s = *m_state;
    if (s.pages == 0)
        return false;
    if (s.phase == State::Phase::Classifying) {
        s.scan.advance(s.held, true);
        s.decide();
    }
    if (s.phase == State::Phase::WholeFile || s.phase == State::Phase::Article)
        return false;
    if (s.phase == State::Phase::Streaming) {
        const int successes = s.stream->finish();
        startRun("提取方式二:传入参数为CMarkup类型");
        removeOldExtract(result);
        code = writeExtract(*s.harrow, result, s.fieldBits, successes);
        return true;
    }
    startRun("提取方式二:传入参数为CMarkup类型");
    if (kForHarrow)
        removeOldExtract(result);
    CMarkup none;
    code = extractAfterClassify(none, result, s.fieldBits, s.scan.code, s.scan.kind);
    return true;
}

int32_t PagesExtraction::finish(const std::string& layoutPath, CMarkup& result) {
    int32_t code = 0;
    if (finish(result, code))
        return code;
    State& s = *m_state;
    if (s.phase == State::Phase::Article)
        return s.extractArticle(result);
    // A paper's whole file: the kind is known already.
    if (s.phase == State::Phase::WholeFile)
        return extractClassifiedFile(layoutPath, result, s.fieldBits, s.scan.code, s.scan.kind,
                                     s.scan.language());
    return extractInfomationFromFile(layoutPath, result, s.fieldBits);
}

int32_t extractInfomation(std::string layoutPath, std::string resultPath, int fieldBits) {
    startRun("提取方式一:传入参数为xml路径");
    CMarkup layout;
    if (!layout.Load(Utf16ToUtf8(multiByteToWide(std::move(layoutPath))))) {
        EXTRACT_INFO(kWhere, "打开目标xml文件失败");
        return -1;
    }
    CMarkup result;
    int32_t kind = 0;
    int32_t code = classify(layout, kind);
    if (code == 0)
        code = extractClassified(layout, result, kind, fieldBits);
    else if (kForHarrow)
        writeEmptyExtract(result, fieldBits);
    else
        return code;
    // A result that cannot be written is a failure, not a silent success.
    if (!result.Save(Utf16ToUtf8(multiByteToWide(std::move(resultPath)))))
        return -1;
    return code;
}

} // namespace EXTRACT_NS
