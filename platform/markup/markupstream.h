// Reads a large XML file one element at a time: the children of its top-level element that
// carry a given name (the pages of a text-line file), each handed over as a small document of
// its own, `<Top>` holding that one child. A file of a thousand pages is then never held whole.
//
// The file must be UTF-8 (as this system writes them), its top-level element must hold nothing
// but the matching children and character data between them (which is skipped), and they must
// not nest elements of the same name. Every child next() hands over is checked as it is read
// (nextText() checks only where it begins and ends); a malformed child, or a file that ends
// before its top-level element closes, ends the stream with failed() set. Nothing here throws
// except std::bad_alloc.
#pragma once

#include <cstddef>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

class CMarkup;

class MarkupStream {
public:
    // chunk: the bytes read at a time.
    MarkupStream(const std::string& path, const std::string& childName, size_t chunk = 1 << 20);

    // From the next child on, elements of these names inside the children are left out of what
    // next() and nextText() hand over, with all they hold: a reader that never looks at them
    // then holds neither their text nor their nodes. A name "parent/name" leaves out only those
    // directly inside an element named parent (the child itself included). They are still
    // checked as next() checks a child (a malformed one fails the stream). Where a child holds
    // markup other than plain elements and text (comments, processing instructions, a '<' in an
    // attribute value) or an element to leave out larger than a megabyte, the rest of that child
    // is handed over whole.
    // A child of at most fromSize bytes is handed over whole all the same: parsing it whole costs
    // less than reading every tag to leave some out and then checking those, and the nodes it
    // holds matter only for a large child (a text placed thousands of times).
    void leaveOut(std::vector<std::string> names, size_t fromSize = 0);
    // Children up to this size are handed over whole by a reader that leaves out only to bound
    // its memory: well above a dense page (about 1 MB), well below a page that fills memory.
    static constexpr size_t kWholeChildSize = size_t(2) << 20;
    // The next child in doc (positions reset); false at the end of the file or on failure.
    bool next(CMarkup& doc);
    // The next child's text only (childText()), unchecked inside: its bounds and the text between
    // the children are checked as for next(), which costs a fraction of building the document.
    bool nextText();
    // The file could not be read, was malformed, or ended early.
    bool failed() const { return m_failed; }
    // The whole file was read and was well formed.
    bool finished() const { return m_finished; }
    // The name of the file's top-level element (empty when it has none).
    const std::string& topName() const { return m_top; }
    // The text of the child handed over last, as the file holds it, until the next read.
    const std::string& childText() const;
    // Its start tag alone, as the file holds it, until the next read.
    std::string_view childStartTag() const;

private:
    bool fill();                       // appends a chunk of the file to m_buffer; false at its end
    bool readTop();                    // finds the top-level element's tag
    size_t findChildStart(size_t from); // std::string::npos when not (yet) in the buffer
    // Leaves the named elements out of the child starting at start whose start tag ends at
    // startEnd, as far as the buffer goes; its end when in the buffer, else npos.
    size_t leaveOutOfChild(size_t start, size_t startEnd);
    bool checkLeftOut(); // parses the elements left out since the last check

    std::ifstream m_in;
    std::string m_childOpen;  // "<Page"
    std::string m_childClose; // "</Page>"
    size_t m_chunk;
    std::string m_top;      // the top-level element's name
    std::string m_topClose; // "</Pages"
    std::string m_buffer;
    // The last child lies at [m_childStart, m_childEnd) of m_buffer until the next read; it is
    // copied out only when asked for, as most children of a long file are only counted.
    size_t m_childStart = 0;
    size_t m_childEnd = 0;
    size_t m_childTagEnd = 0; // one past the end of its start tag
    mutable std::string m_child;
    mutable bool m_childCopied = true;
    size_t m_pos = 0;
    // Leaving out: the names, and for the child being read the offsets from its start of the
    // bytes not yet looked at and of the end of those kept (the same once the buffer is filled
    // again); past markup that is not plain, its end is searched as without leaving out.
    std::vector<std::string> m_leftOutNames;
    size_t m_leaveOutFrom = 0;
    // For the child being read: whether elements are being left out of it, and while they are
    // not (it may yet be small), how far from its start its end tag was searched.
    bool m_leaving = false;
    size_t m_searched = 0;
    std::string m_leftOut; // elements left out and not yet checked
    size_t m_keptEnd = 0;
    std::vector<std::string> m_openNames; // the elements open in the child, innermost last
    // An element left out that is not yet whole in the buffer: its depth so far (0: none) and
    // how far into it it was read, from its start (which follows the kept bytes).
    int m_openDepth = 0;
    size_t m_openAfter = 0;
    bool m_plainChild = true;
    bool m_failed = false;
    bool m_finished = false;
};
