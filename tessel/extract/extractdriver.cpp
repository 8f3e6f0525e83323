#include "extract/extractdriver.h"

#include "extract/classify.h"
#include "extract/completeanchors.h"
#include "extract/extractlog.h"
#include "extract/harrow.h"
#include "extract/resultwriter.h"
#include "extract/textops.h"
#include "extract/layoutaccess.h"
#include "extract/layoutpages.h"
#include "extract/workers.h"
#include "markup.h"
#include "markupfollow.h"
#include "markupstream.h"
#include "model/codepage.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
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
    int32_t (Harrow::*periodical)(CMarkup&);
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

// Runs the dispatchers of the requested bits; the number of fields found.
int runDispatchers(Harrow& harrow, CMarkup& layout, int32_t kind, int fieldBits) {
    int successes = 0;
    for (const FieldStep& step : kSteps) {
        if (!(fieldBits & step.bit))
            continue;
        EXTRACT_INFOF(kWhere, "start extract %s", step.name);
        const auto dispatcher = kind == 1 ? step.periodical : step.dissertation;
        if ((harrow.*dispatcher)(layout) >= 0) {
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
// The language test stops at the first page numbered above this.
constexpr int32_t kLanguageReadWithin = 10;

// The type test reads the text of the pages numbered up to this; of later ones only the number.
constexpr int32_t kTypeReadWithin = 20;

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
// them, or a file cut off there, shows when a paper loads the whole file.
// The file's pages, read through follow when it is set. A followed file comes a page at a time
// anyway, so a small chunk costs nothing there and keeps the buffer small beside the layout.
MarkupStream openPages(const std::string& layoutPath, MarkupFollow* follow) {
    return follow != nullptr ? MarkupStream(*follow, "Page", 1 << 16)
                             : MarkupStream(layoutPath, "Page");
}

bool classifyFile(const std::string& layoutPath, MarkupFollow* follow, int32_t& code,
                  int32_t& kind) {
    MarkupStream pages = openPages(layoutPath, follow);
    if (pages.failed() || pages.topName() != "Pages")
        return false;
    // The language comes from the pages its test reads, taken as soon as they are in; only a
    // Chinese document's type reads on, to the end of the head.
    std::string head = "<Pages>";
    CMarkup first;
    const auto parseHead = [&] { return first.SetDoc(head + "</Pages>"); };
    int32_t language = 0; // not known yet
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
    // follow: see openPages. The thread may wait there for the writer, so the writer goes on
    // to its end (and finishes follow) before this object can go.
    PageDocuments(const std::string& path, MarkupFollow* follow)
        : m_stream(openPages(path, follow)) {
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

// The next page of pages read into page and its document into doc, the page without its
// glyph edges (LayoutWord::edgesPending), which readItemEdges reads from doc when a line needs
// them; false at the end or on failure.
bool nextLayoutPage(PageDocuments& pages, CMarkup& doc, LayoutPage& page) {
    std::vector<LayoutPage> read;
    while (pages.next(doc)) {
        if (readLayoutPages(doc, read, Glyphs::Pending) && !read.empty()) {
            page = std::move(read.front());
            return true;
        }
    }
    return false;
}

// The dissertation's fields with the file read a page at a time, as runDispatchers finds them
// in the loaded document: the front fields from the first pages, held until they are found,
// then every page goes to the keyword occurrences and the table of contents and is dropped
// (the contents keep what their second pass reads). False when the file is malformed anywhere;
// the caller then goes the loaded document's way.
bool streamDissertation(const std::string& layoutPath, MarkupFollow* follow, Harrow& harrow,
                        int fieldBits, int& successes) {
    PageDocuments pages(layoutPath, follow);
    CMarkup doc;
    std::vector<LayoutPage> front;
    LayoutPage page;
    bool pending = false; // page (from doc) is the first page past the front
    while (nextLayoutPage(pages, doc, page)) {
        if (page.pageNum > Harrow::kDissertationFrontPages) {
            pending = true;
            break;
        }
        // The occurrences are searched here once the keywords are known, the page's document
        // gone by then: its edges are read now.
        std::vector<LayoutPage> whole;
        readLayoutPages(doc, whole, Glyphs::Edges);
        front.push_back(std::move(whole.front()));
    }
    if (!pending && pages.failed())
        return false;
    successes = 0;
    if (fieldBits & 1)
        countStep(harrow.getDissertationTitle(front), "title", successes);
    if (fieldBits & 2)
        countStep(harrow.getDissertationAuthors(front), "authors", successes);
    if (fieldBits & 4)
        countStep(harrow.getDissertationAbstract(front), "abstract", successes);
    if (fieldBits & 8)
        countStep(harrow.getDissertationKeyWords(front), "keyWords", successes);
    std::unique_ptr<InnerKeywordSearch> occurrences;
    if ((fieldBits & 8) && !harrow.keyWordsCh.empty())
        occurrences = std::make_unique<InnerKeywordSearch>(harrow.keyWordsCh, harrow.innerKeyWords);
    std::unique_ptr<DissertationCatalogReader> contents;
    if (fieldBits & 32)
        contents = std::make_unique<DissertationCatalogReader>();
    const std::function<void(size_t, LayoutItem&)> readEdges = [&doc](size_t index,
                                                                       LayoutItem& item) {
        readItemEdges(doc, index, item);
    };
    const auto take = [&](LayoutPage&& read) {
        if (occurrences)
            occurrences->addPage(read, readEdges);
        if (contents)
            contents->addPage(std::move(read));
    };
    for (LayoutPage& read : front)
        take(std::move(read));
    front = std::vector<LayoutPage>();
    if (pending) {
        take(std::move(page));
        while (nextLayoutPage(pages, doc, page))
            take(std::move(page));
    }
    if (pages.failed())
        return false;
    if (contents)
        countStep(harrow.getDissertationCatalogs(*contents), "catalogs", successes);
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

// Returned by extractFromFile for a followed file that has to be loaded whole.
constexpr int32_t kWholeFileNeeded = INT32_MIN;

// extractInfomationFromFile, the file read through follow when that is set; a followed file is
// never loaded (it may not be complete yet), kWholeFileNeeded stands for the load then, with
// result untouched.
int32_t extractFromFile(const std::string& layoutPath, MarkupFollow* follow, CMarkup& result,
                        int fieldBits) {
    int32_t code = 0;
    int32_t kind = 0;
    CMarkup layout;
    if (!classifyFile(layoutPath, follow, code, kind)) {
        if (follow != nullptr)
            return kWholeFileNeeded;
        layout.Load(layoutPath);
        return extractInfomation(layout, result, fieldBits);
    }
    // A dissertation is read a page at a time as well, for the fields that allow it.
    if (code == 0 && kind != 1 && (fieldBits & ~kStreamedDissertationBits & 127) == 0) {
        auto harrow = std::make_unique<Harrow>();
        int successes = 0;
        if (streamDissertation(layoutPath, follow, *harrow, fieldBits, successes)) {
            startRun("提取方式二:传入参数为CMarkup类型");
            removeOldExtract(result);
            return writeExtract(*harrow, result, fieldBits, successes);
        }
    }
    // Only a paper needs the whole document; the rest never holds more than its first pages. A
    // paper whose file does not load whole goes the loaded document's way, which classifies it
    // empty.
    if (code == 0 && follow != nullptr)
        return kWholeFileNeeded;
    if (code == 0 && !layout.Load(layoutPath))
        return extractInfomation(layout, result, fieldBits);
    startRun("提取方式二:传入参数为CMarkup类型");
    if (kForHarrow)
        removeOldExtract(result);
    return extractAfterClassify(layout, result, fieldBits, code, kind);
}

} // namespace

int32_t extractInfomationFromFile(const std::string& layoutPath, CMarkup& result,
                                  int fieldBits) {
    return extractFromFile(layoutPath, nullptr, result, fieldBits);
}

bool extractInfomationWhileWritten(MarkupFollow& follow, CMarkup& result, int fieldBits,
                                   int32_t& code) {
    const int32_t returned = extractFromFile(std::string(), &follow, result, fieldBits);
    if (returned == kWholeFileNeeded)
        return false;
    code = returned;
    return true;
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
