// CMarkup: the XML document class shared by palimo, tessel, harrow and runnel.
//
// One shared library so that a CMarkup created by one deliverable can be handed to another
// (harrow's and tessel's exports take CMarkup* from their callers).
//
// Navigation model. A document has a current level with three positions:
//   - the parent: the element whose children form the current level (the document itself at the
//     top level);
//   - the main position: one element of the current level, or none ("before the first");
//   - the child position: one child element of the main element, or none.
// FindElem moves the main position forward among the siblings, FindChildElem the child position
// among the main element's children. IntoElem descends (the main element becomes the parent, the
// child position becomes the main position); OutOfElem climbs back (the parent becomes the main
// position again and the element we were on becomes the child position). Failed finds leave every
// position as it was.
//
// Adding. AddElem puts a new element directly after the main element, or at the end of the current
// level when there is no main position, and makes it the main position. AddChildElem does the same
// one level down with the child position. So the usual writer protocol
//   IntoElem(); AddElem("x"); SetAttrib(...); ...; OutOfElem();
// appends successive siblings under the element that was current before. The same protocol as
// StartElem / WriteAttrib / EndElem (markupsink.h) serves writers that also stream.
//
// Text. All strings are UTF-8. Attribute order is the order of the SetAttrib calls. Files are
// read in UTF-8 or UTF-16 (by byte-order mark) and written in UTF-8 without a byte-order mark; a
// declaration is written only when the document holds one (see AddNode).
//
// Errors. Nothing throws. Operations that need a position return false without one; readers
// return the empty string for a missing element or attribute.
#pragma once

#include "markupsink.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

class CMarkup : public MarkupSink {
public:
    enum NodeType { MNT_PROCESSING_INSTRUCTION = 1 };

    CMarkup();
    explicit CMarkup(const std::string& text); // parses text as SetDoc does
    CMarkup(const CMarkup& other);              // copies the document; the copy's position is reset
    CMarkup& operator=(const CMarkup& other);
    CMarkup(CMarkup&&) noexcept;
    CMarkup& operator=(CMarkup&&) noexcept;
    ~CMarkup();

    // --- whole document ---
    // Replaces the document by the parsed text and resets the position. On malformed text the
    // document becomes empty, GetError() says why, and false is returned. Empty text gives an
    // empty, valid document.
    bool SetDoc(const std::string& text);
    bool SetDoc(const char* data, size_t size);
    // As SetDoc on the text the parts make one after the other, copied once into the document's
    // own buffer and parsed there: a large element wrapped in another costs one copy of its text,
    // not the four that building the text and parsing a copy of it take.
    bool SetDocOfParts(std::initializer_list<std::string_view> parts);
    // As SetDoc, except that malformed text keeps what was read before the fault: every element
    // whose start tag came before it, with the content read so far (the last ones may therefore
    // be cut short). *fault, when given, receives the byte offset of the fault, or size for
    // well-formed text. For salvaging damaged files.
    bool SetDocKeepingPart(const char* data, size_t size, size_t* fault = nullptr);
    // The document as UTF-8 text (elements on lines of their own, tab-indented).
    std::string GetDoc() const;
    // The main element as GetDoc writes it where it stands `depth` levels down (its lines
    // indented by depth tabs); empty without a main position.
    std::string GetElemDoc(int depth) const;
    // Reads a whole file (path in UTF-8). False when unreadable or malformed; the document is
    // then empty.
    bool Load(const std::string& path);
    // The same with the file's bytes given to rewrite before they are parsed: it may change them
    // in place, and returns how many of them stand (no more than it was given).
    bool Load(const std::string& path, const std::function<size_t(char*, size_t)>& rewrite);
    // Writes the document to path through a temporary file in the same folder that replaces the
    // target only once it is complete, so a failed save never destroys the previous file.
    bool Save(const std::string& path) const;
    bool IsWellFormed() const; // true when the document has at least one element
    std::string GetError() const;
    // How many of the XML kit's allocations failed in this process so far. Such a failure fails
    // the parse or the change that needed the memory as bad input would (a parse reports "out of
    // memory"); a program that must tell a run short of memory from one on bad input asks here.
    static long MemoryFailures();

    // --- position ---
    void ResetPos();      // top level, no main or child position
    void ResetMainPos();  // before the first element of the current level
    void ResetChildPos(); // before the first child of the main element
    // Next element named name (any element when name is empty) after the main position, or from
    // the start of the level when there is none.
    bool FindElem(const std::string& name = std::string());
    // Next child element of the main element after the child position. Without a main position
    // the first element of the level becomes the main position first.
    bool FindChildElem(const std::string& name = std::string());
    bool IntoElem();
    bool OutOfElem();

    // --- reading ---
    std::string GetTagName() const;
    std::string GetChildTagName() const;
    std::string GetAttrib(const std::string& name) const;
    std::string GetChildAttrib(const std::string& name) const;
    // The same without a copy, valid until the document changes: for a reader that only looks.
    std::string_view GetChildAttribView(const char* name) const;
    // The n-th attribute's name of the main element (0-based), empty past the end.
    std::string GetAttribName(int n) const;
    // Character data directly inside the main (child) element, text and CDATA joined.
    std::string GetData() const;
    std::string GetChildData() const;

    // --- writing ---
    bool AddElem(const std::string& name, const std::string& data = std::string());
    bool AddChildElem(const std::string& name, const std::string& data = std::string());
    // Like AddElem, but before the main element (at the start of the level without one).
    bool InsertElem(const std::string& name, const std::string& data = std::string());
    bool SetAttrib(const std::string& name, const std::string& value);
    bool SetAttrib(const std::string& name, const char* value);
    bool SetAttrib(const std::string& name, int value);
    bool SetChildAttrib(const std::string& name, const std::string& value);
    bool SetChildAttrib(const std::string& name, int value);
    // Replaces the character data; false when the element has child elements.
    bool SetData(const std::string& data);
    bool SetChildData(const std::string& data);
    // As SetData, but the data is written as a CDATA section (split where the data holds "]]>",
    // which one section cannot carry).
    bool SetCData(const std::string& data);
    // Removes the main element; the main position moves to the previous element (or none).
    bool RemoveElem();
    // Removes the child element; the child position moves to the previous child (or none).
    bool RemoveChildElem();
    // Adds a node after the main position (at the end of the level without one).
    // MNT_PROCESSING_INSTRUCTION with text "xml version=\"1.0\" encoding=\"UTF-8\"" adds the
    // XML declaration; other texts "target data" add a processing instruction.
    bool AddNode(NodeType type, const std::string& text);
    // Like AddNode, but before the main element (at the start of the level without one), so a
    // declaration can go in front of a document that is already built.
    bool InsertNode(NodeType type, const std::string& text);

    // --- the element writers' protocol (see markupsink.h) ---
    void StartElem(std::string_view name) override;                           // IntoElem + AddElem
    void WriteAttrib(std::string_view name, std::string_view value) override; // SetAttrib
    void EndElem() override;                                                  // OutOfElem

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
