// Streams elements as XML text, for exports too long to build as a document first: the same
// bytes CMarkup::GetDoc writes for the same elements (tab indentation, one element per line,
// " />" for an element without children, attribute values escaped and cleaned to XML 1.0 the
// same way), with no document in between. Only elements and attributes: no character data.
//
// The text is appended to a string the caller owns and may empty between elements (a page at a
// time, say) while keeping its capacity. Nothing here throws except std::bad_alloc.
#pragma once

#include "markupsink.h"

#include <string>
#include <vector>

class MarkupWriter final : public MarkupSink {
public:
    // out must outlive the writer and may be emptied only while no element is open. Elements at
    // the top level are indented by depth tabs, as CMarkup::GetElemDoc(depth) indents an element
    // that stands depth levels down.
    explicit MarkupWriter(std::string& out, int depth = 0);

    void StartElem(std::string_view name) override;
    // Ignored when the element started last already has a child (or none is open).
    void WriteAttrib(std::string_view name, std::string_view value) override;
    void EndElem() override; // ignored when none is open

    // Elements started and not yet ended.
    size_t openElements() const { return m_open; }

private:
    // The open start tag is built in m_tag and appended to the text in one piece once it is
    // complete (its element gets a child or ends): the page XML has hundreds of thousands of
    // small elements, and every string append has its cost.
    // Room for extra more bytes of the tag; where they go.
    char* room(size_t extra) {
        if (m_tag.size() < m_tagSize + extra)
            grow(extra);
        return &m_tag[m_tagSize];
    }
    void grow(size_t extra);
    void flushTag();

    std::string& m_out;
    std::string m_tag; // its size is the room; m_tagSize bytes are in use
    size_t m_tagSize = 0;
    // Names of the open elements with children, outermost first; kept for their room. An element
    // without children never needs its name again, so it is copied only when a child starts.
    std::vector<std::string> m_names;
    size_t m_open = 0;
    size_t m_depth;
    bool m_startTagOpen = false; // the innermost element's start tag awaits ">" or " />"
    size_t m_nameAt = 0;         // where in m_tag that element's name stands
    size_t m_nameSize = 0;
};
