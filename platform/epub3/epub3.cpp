// The EPUB layer: the archive through libzip, the container, package and navigation documents
// through pugixml, JSON written by hand (the layer has no other dependency).
#include "epub3.h"

#include "epubpaths.h"
#include "epubjson.h"

#include <pugixml.hpp>
#include <zip.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

std::atomic<bool> g_initialised{false};
// Guards g_buffers, which all handles share: calls on different handles may run on different
// threads, yet every resource and package buffer is recorded in this one set.
std::mutex g_bufferLock;
std::unordered_set<const void*> g_buffers; // handed out and not yet given back

// Navigation lists deeper than this are cut: a hostile book cannot exhaust the stack.
constexpr int kMaxNavDepth = 64;

// One itemref of the spine joined with the manifest item it points to: path is the resolved name
// used for lookups inside the archive, href stays as the manifest wrote it.
struct SpineItem {
    std::string idref, path, href, mediaType;
    bool linear = true;
};

// One table of contents entry, filled alike from either navigation format so that writeNav needs
// to know only this shape. An empty href marks a heading without an address.
struct NavEntry {
    std::string title, href;
    std::vector<NavEntry> children;
};

// Everything behind one handle. EPUB3_Open fills it up to packageJson; the navigation fields
// tocBuilt and tocJson change later, on the first request for the table of contents.
struct Book {
    zip_t* zip = nullptr;
    std::string rootUrl, packagePath, packageFolder, title, language, direction = "default";
    std::map<std::string, std::string> mediaTypes; // path inside the book -> manifest type
    std::vector<SpineItem> spine;
    std::string navPath, ncxPath;
    std::string packageJson;
    bool tocBuilt = false;
    std::string tocJson; // empty when the book has no table of contents

    // Closes the archive without writing anything back. Every failure in EPUB3_Open after the book
    // exists relies on this to let the archive go.
    ~Book() {
        if (zip)
            zip_discard(zip);
    }
};

// Reads one entry whole, never more than kEpub3MaxEntryBytes whatever its header says.
bool readEntry(zip_t* zip, const std::string& name, std::string& out) {
    // Paths that could not be resolved arrive here as empty strings and count as entries that do
    // not exist.
    if (name.empty())
        return false;
    const zip_int64_t index = zip_name_locate(zip, name.c_str(), 0);
    if (index < 0)
        return false;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip, static_cast<zip_uint64_t>(index), 0, &st) != 0)
        return false;
    // A first refusal by the declared size, before anything is unpacked. The size may be absent or
    // wrong, so the loop below counts the real bytes as well.
    if ((st.valid & ZIP_STAT_SIZE) && st.size > static_cast<zip_uint64_t>(kEpub3MaxEntryBytes))
        return false;
    zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(index), 0);
    if (!file)
        return false;
    out.clear();
    char chunk[64 * 1024];
    bool ok = true;
    for (;;) {
        const zip_int64_t n = zip_fread(file, chunk, sizeof chunk);
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        // Checked before appending, so out never grows past the bound. With 64 KB chunks, 4096
        // full ones make exactly 268435456 bytes and are accepted; one byte more fails the entry.
        if (static_cast<long long>(out.size()) + n > kEpub3MaxEntryBytes) {
            ok = false;
            break;
        }
        out.append(chunk, static_cast<size_t>(n));
    }
    zip_fclose(file);
    // A caller never sees the part read before a failure.
    if (!ok)
        out.clear();
    return ok;
}

// False for a missing entry as well as for XML that does not parse. The parser works on its own
// copy of the bytes, so the local string may go while doc lives on.
bool loadXml(zip_t* zip, const std::string& name, pugi::xml_document& doc) {
    std::string bytes;
    if (!readEntry(zip, name, bytes))
        return false;
    return doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default,
                           pugi::encoding_auto);
}

// The part after the last colon, so "opf:item" gives "item" and "item" gives itself. The result
// points into the argument and lives only as long as that does.
const char* localName(const char* name) {
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

// Prefixes are dropped, not resolved to namespaces, so a book may choose any prefix. The
// comparison is case-sensitive, and a null node matches no name.
bool isNamed(const pugi::xml_node& node, const char* name) {
    return node.type() == pugi::node_element && std::strcmp(localName(node.name()), name) == 0;
}

// The first direct child of that name, or a null node. A null parent has no children, so calls can
// be nested without checking each step: a missing element ends as an empty text or attribute.
pugi::xml_node child(const pugi::xml_node& parent, const char* name) {
    for (pugi::xml_node n : parent.children())
        if (isNamed(n, name))
            return n;
    return {};
}

// Depth first in document order: a match inside an earlier sibling wins over a later sibling. Used
// where the element sits at a depth the caller does not fix, such as navMap below the root.
pugi::xml_node descendant(const pugi::xml_node& root, const char* name) {
    for (pugi::xml_node n : root.children()) {
        if (isNamed(n, name))
            return n;
        if (pugi::xml_node d = descendant(n, name))
            return d;
    }
    return {};
}

// An attribute by its name without prefix (epub:type, opf:role ...).
pugi::xml_attribute attribute(const pugi::xml_node& node, const char* name) {
    for (pugi::xml_attribute a : node.attributes())
        if (std::strcmp(localName(a.name()), name) == 0)
            return a;
    return {};
}

// The element's text with runs of white space folded to one blank.
std::string textOf(const pugi::xml_node& node) {
    std::string raw;
    struct Walker : pugi::xml_tree_walker {
        std::string* out;
        bool for_each(pugi::xml_node& n) override {
            if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata)
                out->append(n.value());
            return true;
        }
    } walker;
    // Text is gathered from all levels below the element, so a title split by inline markup such
    // as <em> comes out whole.
    walker.out = &raw;
    pugi::xml_node copy = node;
    copy.traverse(walker);
    std::string folded;
    bool blank = false;
    for (char c : raw) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            // A blank is only noted here and written before the next visible character, which
            // drops white space at both ends: "  Part \n One " becomes "Part One". While folded is
            // empty nothing is noted, so no leading blank appears.
            blank = !folded.empty();
            continue;
        }
        if (blank)
            folded.push_back(' ');
        blank = false;
        folded.push_back(c);
    }
    return folded;
}

// Finds the package document and the folder its manifest addresses are relative to. Must run
// before readPackage, which uses both.
bool readContainer(Book& book) {
    pugi::xml_document doc;
    if (!loadXml(book.zip, "META-INF/container.xml", doc))
        return false;
    pugi::xml_node rootfiles = descendant(doc, "rootfiles");
    for (pugi::xml_node rf : rootfiles.children()) {
        if (!isNamed(rf, "rootfile"))
            continue;
        const std::string path = epubpaths::normalise(attribute(rf, "full-path").value());
        // The first rootfile with a usable path wins; later ones, which may name other renditions,
        // are not looked at.
        if (!path.empty()) {
            book.packagePath = path;
            book.packageFolder = epubpaths::folderOf(path);
            return true;
        }
    }
    return false;
}

// Fails only when the document cannot be read or has no package element. Missing metadata,
// manifest or spine leave their fields empty, and the book still opens.
bool readPackage(Book& book) {
    pugi::xml_document doc;
    if (!loadXml(book.zip, book.packagePath, doc))
        return false;
    pugi::xml_node package = child(doc, "package");
    if (!package)
        return false;
    pugi::xml_node metadata = child(package, "metadata");
    book.title = textOf(child(metadata, "title"));
    book.language = textOf(child(metadata, "language"));

    struct ManifestItem {
        std::string path, href, mediaType;
    };
    // Keyed by manifest id, which is how the spine refers to items. When an id occurs twice, the
    // later item replaces the earlier one.
    std::map<std::string, ManifestItem> items;
    for (pugi::xml_node item : child(package, "manifest").children()) {
        if (!isNamed(item, "item"))
            continue;
        ManifestItem m;
        m.href = attribute(item, "href").value();
        m.path = epubpaths::resolve(book.packageFolder, m.href);
        m.mediaType = attribute(item, "media-type").value();
        // An item without a usable path is left out altogether, so spine references to it are
        // dropped further down.
        if (m.path.empty())
            continue;
        book.mediaTypes[m.path] = m.mediaType;
        const std::string properties = attribute(item, "properties").value();
        if (book.navPath.empty() && epubpaths::hasWord(properties, "nav"))
            book.navPath = m.path;
        // A first guess by media type, for spines that name no NCX. A toc attribute that finds its
        // item overrides it below.
        if (book.ncxPath.empty() && m.mediaType == "application/x-dtbncx+xml")
            book.ncxPath = m.path;
        items[attribute(item, "id").value()] = m;
    }

    pugi::xml_node spine = child(package, "spine");
    const std::string direction = attribute(spine, "page-progression-direction").value();
    // Any other value, or none, leaves the "default" the book started with.
    if (direction == "ltr" || direction == "rtl")
        book.direction = direction;
    const auto ncx = items.find(attribute(spine, "toc").value());
    if (ncx != items.end())
        book.ncxPath = ncx->second.path;
    // The order of the itemrefs is the reading order, and the vector keeps it. References to
    // unknown ids are skipped rather than failing the book.
    for (pugi::xml_node ref : spine.children()) {
        if (!isNamed(ref, "itemref"))
            continue;
        const auto it = items.find(attribute(ref, "idref").value());
        if (it == items.end())
            continue;
        SpineItem s;
        s.idref = it->first;
        s.path = it->second.path;
        s.href = it->second.href;
        s.mediaType = it->second.mediaType;
        // Only the exact value "no" takes an item out of the linear order; a missing attribute
        // means linear.
        s.linear = std::string(attribute(ref, "linear").value()) != "no";
        book.spine.push_back(std::move(s));
    }
    return true;
}

// Run once, after readPackage has filled the book. The text is kept, so each later request only
// copies it.
void writePackageJson(Book& book) {
    epubjson::Writer w;
    w.beginObject();
    w.key("rootUrl").string(book.rootUrl);
    w.key("packagePath").string(book.packagePath);
    w.key("packageFolder").string(book.packageFolder);
    w.key("title").string(book.title);
    w.key("language").string(book.language);
    w.key("direction").string(book.direction);
    w.key("spine").beginArray();
    for (const SpineItem& s : book.spine) {
        w.beginObject();
        w.key("idref").string(s.idref);
        w.key("path").string(s.path);
        w.key("href").string(s.href);
        w.key("mediaType").string(s.mediaType);
        w.key("linear").boolean(s.linear);
        w.endObject();
    }
    w.endArray();
    w.endObject();
    book.packageJson = w.text();
}

// EPUB 3: <li><a href>title</a><ol>...</ol></li>; a <span> heading has no address.
void readNavList(const pugi::xml_node& ol, const std::string& folder, int depth,
                 std::vector<NavEntry>& out) {
    // The outermost list has depth 0, so depths 0 to 64 are read, 65 levels in all. An entry at
    // the last level is kept, with no children.
    if (depth > kMaxNavDepth)
        return;
    for (pugi::xml_node li : ol.children()) {
        if (!isNamed(li, "li"))
            continue;
        NavEntry e;
        pugi::xml_node label = child(li, "a");
        // A null label, when there is neither a nor span, gives an empty title and no href, but
        // the entry and its sublist are still kept.
        if (!label)
            label = child(li, "span");
        e.title = textOf(label);
        if (isNamed(label, "a"))
            e.href = epubpaths::resolveWithFragment(folder, attribute(label, "href").value());
        if (pugi::xml_node sub = child(li, "ol"))
            readNavList(sub, folder, depth + 1, e.children);
        out.push_back(std::move(e));
    }
}

// Returns false before touching out, so buildToc can pass the same vector on to readNcx.
bool readNavDocument(Book& book, std::vector<NavEntry>& out) {
    pugi::xml_document doc;
    if (book.navPath.empty() || !loadXml(book.zip, book.navPath, doc))
        return false;
    pugi::xml_node chosen;
    // Every element is visited and compared by local name, because an XPath name test would depend
    // on the prefix the book uses.
    for (pugi::xpath_node found : doc.select_nodes("//*")) {
        pugi::xml_node n = found.node();
        if (!isNamed(n, "nav"))
            continue;
        // The first nav stands in until one typed "toc" turns up, which ends the search; a book
        // that leaves out the type still gets its contents.
        if (!chosen)
            chosen = n;
        if (epubpaths::hasWord(attribute(n, "type").value(), "toc")) {
            chosen = n;
            break;
        }
    }
    pugi::xml_node ol = chosen ? child(chosen, "ol") : pugi::xml_node();
    if (!ol)
        return false;
    readNavList(ol, epubpaths::folderOf(book.navPath), 0, out);
    return true;
}

// EPUB 2: <navPoint><navLabel><text/></navLabel><content src/>...</navPoint>
void readNavPoints(const pugi::xml_node& parent, const std::string& folder, int depth,
                   std::vector<NavEntry>& out) {
    if (depth > kMaxNavDepth)
        return;
    for (pugi::xml_node point : parent.children()) {
        if (!isNamed(point, "navPoint"))
            continue;
        NavEntry e;
        e.title = textOf(child(child(point, "navLabel"), "text"));
        e.href = epubpaths::resolveWithFragment(folder,
                                                attribute(child(point, "content"), "src").value());
        // Nested navPoints are direct children of their parent, without a list element between, so
        // the point itself is passed down. Its navLabel and content are skipped by the name test.
        readNavPoints(point, folder, depth + 1, e.children);
        out.push_back(std::move(e));
    }
}

bool readNcx(Book& book, std::vector<NavEntry>& out) {
    pugi::xml_document doc;
    if (book.ncxPath.empty() || !loadXml(book.zip, book.ncxPath, doc))
        return false;
    pugi::xml_node navMap = descendant(doc, "navMap");
    if (!navMap)
        return false;
    readNavPoints(navMap, epubpaths::folderOf(book.ncxPath), 0, out);
    return true;
}

// Adds a "children" key to the object the caller has open, so it must be called between
// beginObject and endObject. A leaf gets an empty array. The recursion is as deep as the entries,
// which the readers cut at kMaxNavDepth.
void writeNav(epubjson::Writer& w, const std::vector<NavEntry>& entries) {
    w.key("children").beginArray();
    for (const NavEntry& e : entries) {
        w.beginObject();
        w.key("title").string(e.title);
        w.key("href").string(e.href);
        writeNav(w, e.children);
        w.endObject();
    }
    w.endArray();
}

void buildToc(Book& book) {
    // Set before any reading, so a book without usable navigation is searched once, not on every
    // request; tocJson then stays empty.
    book.tocBuilt = true;
    std::vector<NavEntry> entries;
    // The NCX is tried only when the navigation document yields no list. A list that is present
    // but empty counts as found.
    if (!readNavDocument(book, entries) && !readNcx(book, entries))
        return;
    epubjson::Writer w;
    w.beginObject();
    w.key("title").string(book.title);
    writeNav(w, entries);
    w.endObject();
    book.tocJson = w.text();
}

const char* handOut(const std::string& bytes, int* length) {
    // One byte more than the content: the result is NUL-terminated, and an empty entry still gets
    // a buffer of its own, distinct from the null that means failure. The NUL is not counted in
    // length.
    char* buffer = static_cast<char*>(std::malloc(bytes.size() + 1));
    if (!buffer)
        return nullptr;
    std::memcpy(buffer, bytes.data(), bytes.size());
    buffer[bytes.size()] = '\0';
    if (length)
        *length = static_cast<int>(bytes.size());
    std::lock_guard<std::mutex> guard(g_bufferLock);
    // Recorded before the caller sees the pointer, since EPUB3_Release frees only what it finds in
    // this set.
    g_buffers.insert(buffer);
    return buffer;
}

} // namespace

int EPUB3_Init(const char16_t*, const char16_t*, int) {
    g_initialised = true;
    return 0;
}

void* EPUB3_Open(const char16_t* path, const char* rootUrl) {
    if (!path)
        return nullptr;
    const std::string file = epubpaths::utf16ToUtf8(path);
    int error = 0;
    zip_t* zip = zip_open(file.c_str(), ZIP_RDONLY, &error);
    if (!zip)
        return nullptr;
    // From here the book owns the archive, so the early return below also closes it.
    auto book = std::make_unique<Book>();
    book->zip = zip;
    book->rootUrl = rootUrl ? rootUrl : "";
    if (!readContainer(*book) || !readPackage(*book))
        return nullptr;
    writePackageJson(*book);
    // Ownership passes to the caller, and only EPUB3_Close ends it.
    return book.release();
}

const char* EPUB3_ResourceAtRelativePath(void* handle, const char16_t* relPath, int* length,
                                         char* mime, int mimeSize) {
    // Cleared first, so every null result leaves a length of 0.
    if (length)
        *length = 0;
    if (!handle || !relPath)
        return nullptr;
    Book& book = *static_cast<Book*>(handle);
    const std::string path = epubpaths::normalise(epubpaths::utf16ToUtf8(relPath));
    std::string bytes;
    if (path.empty() || !readEntry(book.zip, path, bytes))
        return nullptr;
    // The manifest only supplies the type: an entry it does not list is still served, typed by its
    // extension, as is one listed with an empty type.
    const auto typed = book.mediaTypes.find(path);
    const std::string type = typed != book.mediaTypes.end() && !typed->second.empty()
                                 ? typed->second
                                 : epubpaths::mediaTypeByExtension(path);
    // A mimeSize of 0 must be kept out, as mimeSize - 1 would turn into a huge size_t. With a size
    // of 10, "application/xhtml+xml" is cut to its first 9 characters, "applicati", and the NUL.
    if (mime && mimeSize > 0) {
        const size_t n = std::min(type.size(), static_cast<size_t>(mimeSize - 1));
        std::memcpy(mime, type.data(), n);
        mime[n] = '\0';
    }
    return handOut(bytes, length);
}

const char* EPUB3_GetPackageJSON(void* handle, int* length) {
    if (length)
        *length = 0;
    if (!handle)
        return nullptr;
    return handOut(static_cast<Book*>(handle)->packageJson, length);
}

const char* EPUB3_LoadNavigationTableJSON(void* handle, const char* name, int* length) {
    if (length)
        *length = 0;
    if (!handle || !name || std::strcmp(name, "toc") != 0)
        return nullptr;
    Book& book = *static_cast<Book*>(handle);
    // Built on the first request, since many entries may have to be parsed and opening does not
    // need them. This writes to the book, one reason a handle belongs to one thread at a time.
    if (!book.tocBuilt)
        buildToc(book);
    if (book.tocJson.empty())
        return nullptr;
    if (length)
        *length = static_cast<int>(book.tocJson.size());
    // Points into the book instead of a copy. It stays valid until EPUB3_Close because tocJson is
    // not changed once built.
    return book.tocJson.c_str();
}

void EPUB3_Release(const void* buffer) {
    if (!buffer)
        return;
    {
        std::lock_guard<std::mutex> guard(g_bufferLock);
        // Erased before the memory is freed: afterwards malloc may give the same address to
        // another thread, whose new record would then be removed instead. Only the address is
        // compared, so an unknown pointer is never followed.
        if (g_buffers.erase(buffer) == 0)
            return;
    }
    std::free(const_cast<void*>(buffer));
}

void EPUB3_Close(void* handle) {
    // The cast back to Book is what makes the destructor run and close the archive. Buffers from
    // handOut are separate allocations and outlive the handle until they are released.
    delete static_cast<Book*>(handle);
}

void EPUB3_Shutdown() {
    g_initialised = false;
}
