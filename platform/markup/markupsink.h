// The writing half of the markup model as element writers use it: an element started under the
// innermost open one, its attributes in order, its children, then ended.
//
// Two classes serve it: CMarkup builds the elements in its document (StartElem is IntoElem +
// AddElem, EndElem is OutOfElem, WriteAttrib sets an attribute of the main element), and
// MarkupWriter writes them as text at once, byte for byte as CMarkup::GetDoc would write the
// same elements. So one writer function gives a document to navigate or a file to stream.
#pragma once

#include <initializer_list>
#include <string_view>

// An attribute as WriteElem takes it. verbatim: the caller vouches that the value holds only
// printable ASCII other than '&', '<' and '"' (a number, say), which a streaming writer then
// copies without looking at each byte.
struct MarkupAttrib {
    std::string_view name;
    std::string_view value;
    bool verbatim = false;
};

class MarkupSink {
public:
    // A new element under the innermost open element (at the top level when none is open).
    // name: an XML name, which is written as it is.
    virtual void StartElem(std::string_view name) = 0;
    // An attribute of the element started last, before its first child; each name once. The
    // value is UTF-8 text and is cut at a NUL character, as the document keeps it.
    virtual void WriteAttrib(std::string_view name, std::string_view value) = 0;
    // Ends the innermost open element.
    virtual void EndElem() = 0;
    // An element without children, with its attributes in order: StartElem, WriteAttrib for
    // each, EndElem. A page's XML holds hundreds of thousands of such elements (a glyph each),
    // which a streaming writer puts out in one step.
    virtual void WriteElem(std::string_view name, std::initializer_list<MarkupAttrib> attribs) {
        StartElem(name);
        for (const MarkupAttrib& attrib : attribs)
            WriteAttrib(attrib.name, attrib.value);
        EndElem();
    }

protected:
    MarkupSink() = default;
    MarkupSink(const MarkupSink&) = default;
    MarkupSink& operator=(const MarkupSink&) = default;
    ~MarkupSink() = default;
};
