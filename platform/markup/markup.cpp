/*
 * Keeps an XML document as a pugixml tree and walks, edits and serialises it through three node
 * handles: parent, main and child. Each way of loading text first empties the tree and resets the
 * handles, because handles into a discarded tree would dangle. Finds and edits then move or use
 * the handles, with small helpers doing the work on plain nodes. Text written out passes through
 * wellFormed, and Save writes what GetDoc returns. Buffers that a document is to own come from
 * pugixml's allocator, which is replaced at start-up by one that counts failures.
 */
#include "markup.h"

#include <algorithm>
#include <atomic>

#include "markupfile.h"
#include "markuptext.h"

#include <pugixml.hpp>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// The tree and the positions in it. The node members are light handles that own nothing; doc owns
// the nodes, so whatever empties or replaces doc must be followed by reset().
struct CMarkup::Impl {
    pugi::xml_document doc;
    pugi::xml_node parent; // document node at the top level
    pugi::xml_node main;   // empty: before the first element
    pugi::xml_node child;  // empty: before the first child
    std::string error;

    Impl() { reset(); }
    void reset() {
        // The handle is taken from the document itself, so the top level can be treated like the
        // children of any other node.
        parent = doc;
        main = pugi::xml_node();
        child = pugi::xml_node();
    }
    // The document as a parse left it: emptied, with the error, when it failed.
    bool parsed(const pugi::xml_parse_result& r) {
        // On success the handles stay as the caller reset them before parsing, so this function
        // must not be used without that earlier reset.
        if (r)
            return true;
        error = r.description();
        error += " at offset " + std::to_string(r.offset);
        // The partial tree goes first and the handles after it, so none of them still points at a
        // node that was freed.
        doc.reset();
        reset();
        return false;
    }
};

namespace {

// Initialised at compile time, so it is ready before the start-up code below installs the
// allocator. Relaxed order is enough, as the count guards no other data.
std::atomic<long> g_memoryFailures{0};

// Counts and still returns null, so pugixml sees the failure as it would with plain malloc and can
// report it itself.
void* countedAllocate(size_t size) {
    void* p = std::malloc(size);
    if (p == nullptr)
        g_memoryFailures.fetch_add(1, std::memory_order_relaxed);
    return p;
}

// Before any document exists: pugixml's own functions are the C library's as well, so a block
// is freed alike whichever set allocated it.
const bool g_countedAllocations =
    (pugi::set_memory_management_functions(countedAllocate, std::free), true);

using markuptext::allowedControl;
using markuptext::allowedSequence;

// The type test matters because processing instructions have names too: a search for "x" must not
// stop at <?x ...?>.
bool nameMatches(const pugi::xml_node& n, const std::string& name) {
    return n.type() == pugi::node_element && (name.empty() || name == n.name());
}

// The search includes from itself. To go on from a node, callers pass its next sibling; an empty
// from gives an empty result.
pugi::xml_node nextElement(pugi::xml_node from, const std::string& name) {
    for (; from; from = from.next_sibling()) {
        if (nameMatches(from, name))
            return from;
    }
    return pugi::xml_node();
}

// Unlike nextElement this starts before from, so the node about to be removed is never the answer.
pugi::xml_node previousElement(pugi::xml_node from) {
    for (from = from.previous_sibling(); from; from = from.previous_sibling()) {
        if (from.type() == pugi::node_element)
            return from;
    }
    return pugi::xml_node();
}

// Looks at direct children only: <a>x<b>y</b><![CDATA[z]]></a> gives "xz".
std::string dataOf(const pugi::xml_node& n) {
    std::string out;
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
            out += c.value();
    }
    return out;
}

bool hasElementChild(const pugi::xml_node& n) {
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element)
            return true;
    }
    return false;
}

// Refuses an element that has element children, so setting text cannot delete a subtree. Other
// children, comments included, are removed with the old text.
bool setDataOf(pugi::xml_node n, const std::string& data,
               pugi::xml_node_type kind = pugi::node_pcdata) {
    if (!n || hasElementChild(n))
        return false;
    while (n.first_child())
        n.remove_child(n.first_child());
    // Empty plain text adds no node and leaves the element empty, while an empty CDATA section is
    // still created because it was asked for by kind.
    if (!data.empty() || kind == pugi::node_cdata)
        n.append_child(kind).set_value(data.c_str());
    return true;
}

bool setAttribOf(pugi::xml_node n, const std::string& name, const std::string& value) {
    if (!n || name.empty())
        return false;
    // An existing attribute is changed where it stands and a new one goes to the end, so setting a
    // name twice neither duplicates nor moves it.
    pugi::xml_attribute a = n.attribute(name.c_str());
    if (!a)
        a = n.append_attribute(name.c_str());
    // If appending failed, a is an empty handle and set_value returns false, so the failure
    // reaches the caller.
    return a.set_value(value.c_str());
}

// New element after `after`, or at the end of `parent` when `after` is empty.
pugi::xml_node addAfter(pugi::xml_node parent, pugi::xml_node after, const std::string& name,
                        const std::string& data) {
    // Checked before the tree is touched, so a refused call leaves no nameless element behind.
    if (!parent || name.empty())
        return pugi::xml_node();
    pugi::xml_node n = after ? parent.insert_child_after(pugi::node_element, after)
                             : parent.append_child(pugi::node_element);
    // pugixml gives an empty node when it cannot insert, for example when after is not a child of
    // parent.
    if (!n)
        return n;
    n.set_name(name.c_str());
    if (!data.empty())
        n.append_child(pugi::node_pcdata).set_value(data.c_str());
    return n;
}

// The writer's text as XML 1.0 allows it. The writer turns a control character into a numeric
// reference ("&#24;" from a damaged font name), which XML 1.0 forbids as much as the character
// itself: such references are dropped, as are raw control characters; bytes that are no UTF-8
// (or U+FFFE, U+FFFF) become U+FFFD, one for each character they encode. Tab, line feed and carriage return stay. The writer
// escapes every '&' of the text, so each "&#" is one of its own references.
std::string wellFormed(std::string text) {
    // The first loop only looks for the first place that needs attention. Everything before i is
    // known to be good and is copied in one piece later.
    size_t i = 0;
    const size_t n = text.size();
    // Nothing changes in the common case: no copy.
    for (; i < n; ++i) {
        const unsigned char b = (unsigned char)text[i];
        if (b == '&' && i + 1 < n && text[i + 1] == '#')
            break;
        if (b < 0x20 && !allowedControl(b))
            break;
        if (b >= 0x80) {
            const size_t len = allowedSequence(text, i);
            if (len == 0)
                break;
            // The loop's own ++i adds the last step, so a three-byte character moves i by 3 in
            // all.
            i += len - 1;
        }
    }
    if (i == n)
        return text;
    std::string out(text, 0, i);
    out.reserve(n);
    while (i < n) {
        const unsigned char b = (unsigned char)text[i];
        if (b == '&' && i + 1 < n && text[i + 1] == '#') {
            size_t end = i + 2;
            const bool hex = end < n && text[end] == 'x';
            if (hex)
                ++end;
            // "&#24;" gives 2 * 10 + 4 = 24 and is dropped. "&#x1F;" gives 1 * 16 + 15 = 31 and is
            // dropped as well. "&#10;" is a line feed and stays.
            unsigned long value = 0;
            const size_t digits = end;
            // Eight digits at most keep value within 32 bits. With a longer number the next
            // character is a digit and not ';', so the test below fails and the reference is
            // copied.
            for (; end < n && end - digits < 8; ++end) {
                const int c = (unsigned char)text[end];
                // c was read as unsigned char because the <cctype> functions are undefined for
                // negative values other than EOF.
                if (!(hex ? std::isxdigit(c) : std::isdigit(c)))
                    break;
                value = value * (hex ? 16 : 10) +
                        unsigned(std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10);
            }
            if (end < n && text[end] == ';' && end > digits && value < 0x20 &&
                !allowedControl(unsigned(value))) {
                i = end + 1;
                continue;
            }
            // Only the '&' is copied here. The '#', the digits and the ';' follow as plain
            // characters in the next rounds.
            out += '&';
            ++i;
            continue;
        }
        if (b < 0x80) {
            if (b >= 0x20 || allowedControl(b))
                out += char(b);
            ++i;
            continue;
        }
        const size_t len = allowedSequence(text, i);
        if (len == 0) {
            out += markuptext::kReplacement;
            // The step comes from replacedSequence, not from len, which is 0 here and would keep
            // the loop at the same byte for ever.
            i += markuptext::replacedSequence(text, i);
        } else {
            out.append(text, i, len);
            i += len;
        }
    }
    return out;
}

// A lone white-space text (a space as an element's data) is data, not indentation.
constexpr unsigned kParseOptions =
    pugi::parse_default | pugi::parse_declaration | pugi::parse_pi | pugi::parse_ws_pcdata_single;

} // namespace

CMarkup::CMarkup() : d(new Impl) {}

CMarkup::CMarkup(const std::string& text) : d(new Impl) { SetDoc(text); }

// Copying the handles of other would leave them pointing into the other tree, so the new object
// starts at the top of its own.
CMarkup::CMarkup(const CMarkup& other) : d(new Impl) {
    d->doc.reset(other.d->doc);
    d->reset();
}

CMarkup& CMarkup::operator=(const CMarkup& other) {
    // Without this test, assigning an object to itself would empty the tree before copying from
    // it.
    if (this != &other) {
        d->doc.reset(other.d->doc);
        d->error = other.d->error;
        d->reset();
    }
    return *this;
}

// Moving hands over the Impl pointer, so the tree stays at its address and the positions remain
// valid. The source is left with a null d: it may only be destroyed or move-assigned to.
CMarkup::CMarkup(CMarkup&&) noexcept = default;
CMarkup& CMarkup::operator=(CMarkup&&) noexcept = default;
CMarkup::~CMarkup() = default;

bool CMarkup::SetDoc(const std::string& text) { return SetDoc(text.data(), text.size()); }

bool CMarkup::SetDoc(const char* data, size_t size) {
    d->doc.reset();
    d->reset();
    d->error.clear();
    // Answered before the parser is called, since pugixml reports text without a document element
    // as an error, and empty text is to count as valid here.
    if (!data || size == 0)
        return true;
    return d->parsed(d->doc.load_buffer(data, size, kParseOptions, pugi::encoding_auto));
}

// Two passes over the parts: the first adds up the sizes, the second copies. "<r>", "<a/>" and
// "</r>" need 3 + 4 + 4 = 11 bytes and land at offsets 0, 3 and 7.
bool CMarkup::SetDocOfParts(std::initializer_list<std::string_view> parts) {
    d->doc.reset();
    d->reset();
    d->error.clear();
    size_t size = 0;
    for (const std::string_view part : parts)
        size += part.size();
    if (size == 0)
        return true;
    // Must come from pugixml's current allocator, because the document later frees the block with
    // the matching function.
    char* data = static_cast<char*>(pugi::get_memory_allocation_function()(size));
    if (data == nullptr)
        throw std::bad_alloc();
    size_t at = 0;
    for (const std::string_view part : parts) {
        std::memcpy(data + at, part.data(), part.size());
        at += part.size();
    }
    // The document owns data from here on, and frees it with pugixml's own function.
    return d->parsed(
        d->doc.load_buffer_inplace_own(data, size, kParseOptions, pugi::encoding_auto));
}

bool CMarkup::SetDocKeepingPart(const char* data, size_t size, size_t* fault) {
    d->doc.reset();
    d->reset();
    d->error.clear();
    if (fault)
        *fault = size;
    if (!data || size == 0)
        return true;
    // pugixml leaves the nodes it built before an error in the document.
    pugi::xml_parse_result r = d->doc.load_buffer(data, size, kParseOptions, pugi::encoding_auto);
    if (r)
        return true;
    // Does not go through parsed(), which would empty the document and lose the part worth
    // keeping.
    d->error = r.description();
    d->error += " at offset " + std::to_string(r.offset);
    // The minimum keeps the result inside the caller's buffer, so it can be used as a length.
    if (fault)
        *fault = std::min(size, size_t(r.offset));
    d->reset();
    return false;
}

namespace {

// Collects the written text straight into a string: a stream would buffer it and copy it out
// again, a cost paid for every page of a long export.
struct StringWriter : pugi::xml_writer {
    std::string text;
    // pugixml delivers its output in pieces, so each call appends and must not replace what is
    // there.
    void write(const void* data, size_t size) override {
        text.append(static_cast<const char*>(data), size);
    }
};

} // namespace

std::string CMarkup::GetDoc() const {
    StringWriter out;
    // The flag only stops pugixml from adding a declaration of its own; one held as a node in the
    // tree is still written.
    d->doc.save(out, "\t", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    return wellFormed(std::move(out.text));
}

std::string CMarkup::GetElemDoc(int depth) const {
    if (!d->main)
        return std::string();
    StringWriter out;
    // A negative depth counts as 0, since the cast to unsigned would otherwise turn it into a huge
    // indentation.
    d->main.print(out, "\t", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8,
                  unsigned(std::max(depth, 0)));
    return wellFormed(std::move(out.text));
}

namespace {

// A file's bytes in memory from pugixml's allocator, for the document to parse where they lie
// and own: a long layout file is then held once, not read into a string and copied again.
class FileBytes {
public:
    ~FileBytes() {
        if (m_data != nullptr)
            pugi::get_memory_deallocation_function()(m_data);
    }
    // False when the file cannot be opened; a read that fails ends the bytes there.
    bool read(const std::string& path) {
        // O_CLOEXEC keeps the descriptor from being inherited by a program started from another
        // thread meanwhile.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        struct stat st {};
        // One byte more than the file size lets the last read find its end without growing: for
        // 100 bytes the room is 101, the first read fills 100 and the next returns 0. Where no
        // size is known, it starts at 65536 and doubles.
        size_t room = ::fstat(fd, &st) == 0 && st.st_size > 0 ? size_t(st.st_size) + 1 : 65536;
        grow(room);
        for (;;) {
            if (m_size == room)
                grow(room *= 2);
            const ssize_t n = ::read(fd, m_data + m_size, room - m_size);
            // A signal interrupted the read before any byte arrived; this is no end of file, so it
            // tries again.
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            m_size += size_t(n);
        }
        ::close(fd);
        return true;
    }
    size_t size() const { return m_size; }
    // Only the first size bytes are kept; a buffer much larger than them is given back.
    void shrink(size_t size) {
        m_size = std::min(size, m_size);
        // With room for 1000 bytes the limit is 750: keeping 800 leaves the buffer alone, keeping
        // 700 copies them into a block of 701. The extra byte avoids a request for 0 bytes.
        if (m_size < m_room / 4 * 3) {
            FileBytes kept;
            kept.grow(m_size + 1);
            std::memcpy(kept.m_data, m_data, m_size);
            kept.m_size = m_size;
            // After the swap kept holds the large block, and its destructor frees it on leaving
            // this scope.
            std::swap(m_data, kept.m_data);
            std::swap(m_room, kept.m_room);
        }
    }
    char* data() { return m_data; }
    // The bytes for the document to own.
    char* release() {
        // Clearing m_data hands over ownership; otherwise the destructor would free the block
        // under the document. m_size is left as it was.
        char* data = m_data;
        m_data = nullptr;
        return data;
    }

private:
    void grow(size_t room) {
        // The new block is obtained before the old one is freed, so if this throws, the old bytes
        // are still held and released by the destructor. room must be at least m_size.
        char* bigger = static_cast<char*>(pugi::get_memory_allocation_function()(room));
        if (bigger == nullptr)
            throw std::bad_alloc();
        if (m_data != nullptr) {
            std::memcpy(bigger, m_data, m_size);
            pugi::get_memory_deallocation_function()(m_data);
        }
        m_data = bigger;
        m_room = room;
    }

    char* m_data = nullptr;
    size_t m_size = 0;
    size_t m_room = 0;
};

} // namespace

bool CMarkup::Load(const std::string& path) {
    return Load(path, nullptr);
}

bool CMarkup::Load(const std::string& path,
                   const std::function<size_t(char*, size_t)>& rewrite) {
    d->doc.reset();
    d->reset();
    d->error.clear();
    FileBytes bytes;
    if (!bytes.read(path)) {
        d->error = "cannot open " + path;
        return false;
    }
    // rewrite works on the very buffer that is parsed afterwards. shrink caps its result at the
    // bytes read, so a larger number cannot extend the text.
    if (rewrite && bytes.size() > 0)
        bytes.shrink(rewrite(bytes.data(), bytes.size()));
    // An empty file, or a rewrite that keeps nothing, counts as a failed load, unlike empty text
    // given to SetDoc.
    if (bytes.size() == 0)
        return false;
    const size_t size = bytes.size();
    // From this call on the document owns the block whether or not the parse succeeds, so nothing
    // is freed here.
    return d->parsed(d->doc.load_buffer_inplace_own(bytes.release(), size, kParseOptions,
                                                  pugi::encoding_auto));
}

bool CMarkup::Save(const std::string& path) const {
    MarkupFile file(path);
    // commit runs only when append returned true.
    return file.append(GetDoc()) && file.commit();
}

// Looks at the tree, not at the last parse: after SetDocKeepingPart returned false it can still be
// true, and for a valid empty document it is false.
bool CMarkup::IsWellFormed() const { return bool(d->doc.document_element()); }

std::string CMarkup::GetError() const { return d->error; }

long CMarkup::MemoryFailures() {
    return g_memoryFailures.load(std::memory_order_relaxed);
}

void CMarkup::ResetPos() { d->reset(); }

void CMarkup::ResetMainPos() {
    d->main = pugi::xml_node();
    d->child = pugi::xml_node();
}

void CMarkup::ResetChildPos() { d->child = pugi::xml_node(); }

bool CMarkup::FindElem(const std::string& name) {
    // Starting behind the main element makes repeated calls walk the level: among a, b, a,
    // FindElem("a") finds the first, then the third, then returns false and stays on the third.
    pugi::xml_node start = d->main ? d->main.next_sibling() : d->parent.first_child();
    pugi::xml_node found = nextElement(start, name);
    if (!found)
        return false;
    d->main = found;
    // The old child belonged to the previous main element and would be wrong under the new one.
    d->child = pugi::xml_node();
    return true;
}

bool CMarkup::FindChildElem(const std::string& name) {
    // The first element is held in a local until a child is found, so a failed search does not
    // leave a main position that was not there before.
    pugi::xml_node main = d->main ? d->main : nextElement(d->parent.first_child(), std::string());
    if (!main)
        return false;
    pugi::xml_node start = (d->main && d->child) ? d->child.next_sibling() : main.first_child();
    pugi::xml_node found = nextElement(start, name);
    if (!found)
        return false;
    d->main = main;
    d->child = found;
    return true;
}

bool CMarkup::IntoElem() {
    if (!d->main)
        return false;
    // A missing child is no obstacle: main then becomes empty, which means before the first
    // element, and AddElem appends at the end of the new level.
    d->parent = d->main;
    d->main = d->child;
    d->child = pugi::xml_node();
    return true;
}

bool CMarkup::OutOfElem() {
    if (d->parent == d->doc || !d->parent)
        return false;
    // The order counts: each handle is read before it is overwritten, so the positions shift up
    // one level without a temporary.
    d->child = d->main;
    d->main = d->parent;
    d->parent = d->parent.parent();
    return true;
}

std::string CMarkup::GetTagName() const { return d->main ? d->main.name() : std::string(); }

std::string CMarkup::GetChildTagName() const {
    return d->child ? d->child.name() : std::string();
}

std::string CMarkup::GetAttrib(const std::string& name) const {
    // For a missing attribute pugixml returns an empty string rather than null, so building the
    // std::string is well defined.
    return d->main ? d->main.attribute(name.c_str()).value() : std::string();
}

std::string CMarkup::GetChildAttrib(const std::string& name) const {
    return d->child ? d->child.attribute(name.c_str()).value() : std::string();
}

std::string_view CMarkup::GetChildAttribView(const char* name) const {
    return d->child ? std::string_view(d->child.attribute(name).value()) : std::string_view();
}

std::string CMarkup::GetAttribName(int n) const {
    if (!d->main || n < 0)
        return std::string();
    pugi::xml_attribute a = d->main.first_attribute();
    // Steps along the attribute list, so each call costs time in proportion to n; the loop also
    // stops when the list ends early.
    for (; a && n > 0; --n)
        a = a.next_attribute();
    return a ? a.name() : std::string();
}

std::string CMarkup::GetData() const { return d->main ? dataOf(d->main) : std::string(); }

std::string CMarkup::GetChildData() const { return d->child ? dataOf(d->child) : std::string(); }

bool CMarkup::AddElem(const std::string& name, const std::string& data) {
    // With a main position the element goes directly behind it, and since it then becomes main,
    // repeated calls keep their order.
    pugi::xml_node n = addAfter(d->parent, d->main, name, data);
    if (!n)
        return false;
    d->main = n;
    d->child = pugi::xml_node();
    return true;
}

bool CMarkup::AddChildElem(const std::string& name, const std::string& data) {
    if (!d->main)
        return false;
    pugi::xml_node n = addAfter(d->main, d->child, name, data);
    if (!n)
        return false;
    d->child = n;
    return true;
}

bool CMarkup::InsertElem(const std::string& name, const std::string& data) {
    if (name.empty())
        return false;
    // The new element becomes main, so repeated calls put each one before the last: inserting a,
    // then b, gives b, a.
    pugi::xml_node n = d->main ? d->parent.insert_child_before(pugi::node_element, d->main)
                               : d->parent.prepend_child(pugi::node_element);
    if (!n)
        return false;
    n.set_name(name.c_str());
    if (!data.empty())
        n.append_child(pugi::node_pcdata).set_value(data.c_str());
    d->main = n;
    d->child = pugi::xml_node();
    return true;
}

bool CMarkup::SetAttrib(const std::string& name, const std::string& value) {
    return setAttribOf(d->main, name, value);
}

bool CMarkup::SetAttrib(const std::string& name, const char* value) {
    // A null pointer is stored as an empty value, because std::string must not be built from null.
    return setAttribOf(d->main, name, value ? value : "");
}

bool CMarkup::SetAttrib(const std::string& name, int value) {
    return setAttribOf(d->main, name, std::to_string(value));
}

void CMarkup::StartElem(std::string_view name) {
    // The result is ignored on purpose of the protocol: on an empty document there is no element
    // to enter, and AddElem creates the root. After StartElem("b") and EndElem, entering again
    // makes b the main position, so the next element lands behind b.
    IntoElem();
    AddElem(std::string(name));
}

void CMarkup::WriteAttrib(std::string_view name, std::string_view value) {
    setAttribOf(d->main, std::string(name), std::string(value));
}

void CMarkup::EndElem() { OutOfElem(); }

bool CMarkup::SetChildAttrib(const std::string& name, const std::string& value) {
    return setAttribOf(d->child, name, value);
}

bool CMarkup::SetChildAttrib(const std::string& name, int value) {
    return setAttribOf(d->child, name, std::to_string(value));
}

bool CMarkup::SetData(const std::string& data) { return setDataOf(d->main, data); }

bool CMarkup::SetChildData(const std::string& data) { return setDataOf(d->child, data); }

bool CMarkup::SetCData(const std::string& data) {
    return setDataOf(d->main, data, pugi::node_cdata);
}

bool CMarkup::RemoveElem() {
    if (!d->main)
        return false;
    // Must be found before the removal, which destroys the node and its links to its siblings.
    pugi::xml_node prev = previousElement(d->main);
    d->parent.remove_child(d->main);
    // Stepping back lets a loop of FindElem and RemoveElem miss nothing: the next search starts at
    // the element that followed the removed one. If the first was removed, main is empty and the
    // search starts at the head of the level.
    d->main = prev;
    d->child = pugi::xml_node();
    return true;
}

bool CMarkup::RemoveChildElem() {
    if (!d->main || !d->child)
        return false;
    // As in RemoveElem, the neighbour is looked up while the child is still linked.
    pugi::xml_node prev = previousElement(d->child);
    d->main.remove_child(d->child);
    d->child = prev;
    return true;
}

namespace {

// A declaration or processing instruction from "target data", before or after `main` (at the
// start or end of `parent` without one).
bool placeNode(pugi::xml_node parent, pugi::xml_node main, bool before, CMarkup::NodeType type,
               const std::string& text) {
    if (type != CMarkup::MNT_PROCESSING_INSTRUCTION || text.empty())
        return false;
    // "xml version="1.0"" splits into the target "xml" and the rest after the first white space.
    // Without any white space the whole text is the target and the rest is empty.
    const size_t space = text.find_first_of(" \t\r\n");
    const std::string target = text.substr(0, space);
    const std::string rest = space == std::string::npos ? std::string() : text.substr(space + 1);
    const bool declaration = target == "xml";
    const pugi::xml_node_type kind = declaration ? pugi::node_declaration : pugi::node_pi;
    pugi::xml_node n;
    if (before)
        n = main ? parent.insert_child_before(kind, main) : parent.prepend_child(kind);
    else
        n = main ? parent.insert_child_after(kind, main) : parent.append_child(kind);
    if (!n)
        return false;
    if (!declaration) {
        n.set_name(target.c_str());
        n.set_value(rest.c_str());
        return true;
    }
    // The declaration's pseudo-attributes are real attributes in the tree; parse them the way
    // a parser would, so they are written back in the same order.
    pugi::xml_document tmp;
    // The rest is wrapped as the attributes of a throwaway element, such as <x version="1.0"/>, so
    // pugixml does the quoting and splitting.
    if (tmp.load_string(("<x " + rest + "/>").c_str())) {
        for (pugi::xml_attribute a : tmp.first_child().attributes())
            n.append_attribute(a.name()).set_value(a.value());
    }
    return true;
}

} // namespace

bool CMarkup::AddNode(NodeType type, const std::string& text) {
    // The main position does not move, as it refers to elements only. Two calls behind the same
    // main element therefore leave the later node nearer to it, while without one they append in
    // call order.
    return placeNode(d->parent, d->main, false, type, text);
}

bool CMarkup::InsertNode(NodeType type, const std::string& text) {
    return placeNode(d->parent, d->main, true, type, text);
}
