/*
 * Turns note XML into annotation objects and back. readNotesXml parses the buffer, cutting a
 * damaged one where wholeItemsEnd says, then hands each section to its own reader. The readers
 * create an object by its type text, set what its decoding depends on, let it read itself and file
 * it with keep. writeNotesXml goes the other way and puts the kept objects into one "NoteItems".
 */
#include "annotations/xml/notexml.h"

#include "annotations/model/notefactory.h"
#include "annotations/model/noteobject.h"
#include "annotations/model/notetypes.h"
#include "annotations/objects/linkobject.h"
#include "annotations/xml/xmlvalues.h"

#include "markup.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// Call this after the object has been read, because its page chooses the bucket. Both containers
// hold the same pointer, so it must be freed only once.
void keep(NoteObject* o, std::vector<NoteObject*>& all, std::map<int, PageNotes>& byPage)
{
    all.push_back(o);
    PageNotes& bucket = byPage[o->page];
    bucket.page = o->page;
    bucket.objects.push_back(o);
}

void readNoteItems(CMarkup& xml, std::vector<NoteObject*>& all,
                   std::map<int, PageNotes>& byPage, bool embedded)
{
    while (xml.FindElem("NoteItems")) {
        const std::string password = xml.GetAttrib("Password");
        if (!xml.IntoElem())
            continue;
        while (xml.FindElem("Item")) {
            NoteObject* o = createNoteObject(
                noteTypeFromText(QString::fromStdString(xml.GetAttrib("Type"))));
            // A type the factory does not make is skipped, and reading goes on with the next item.
            if (!o)
                continue;
            // Both fields must be set before readXml: the password is needed to decipher the
            // description, and the source decides the byte order of the colours.
            o->password = password;
            o->embeddedSource = embedded;
            o->readXml(xml);
            keep(o, all, byPage);
        }
        xml.OutOfElem();
    }
}

void readLegacyLinks(CMarkup& xml, std::vector<NoteObject*>& all,
                     std::map<int, PageNotes>& byPage, bool embedded)
{
    while (xml.FindElem("note-set")) {
        const std::string author = xml.GetAttrib("Author");
        if (!xml.IntoElem())
            continue;
        while (xml.FindElem("item")) {
            const int type = noteTypeFromText(QString::fromStdString(xml.GetAttrib("type")));
            // Other kinds of item in the older section are passed over; the cast below relies on
            // this test.
            if (type != XOB_LINK)
                continue;
            auto* link = static_cast<LinkObject*>(createNoteObject(type));
            // The set's author is the default, and goes in first so that an author on the item
            // itself can replace it.
            link->author = author;
            link->embeddedSource = embedded;
            link->readLegacyItem(xml);
            keep(link, all, byPage);
        }
        xml.OutOfElem();
    }
}

void readRotations(CMarkup& xml, std::map<int, int>& rotations)
{
    while (xml.FindElem("PageRotate")) {
        int page = 0, rotate = 0;
        // The strict reading skips an entry such as "90x" instead of taking it as 90. INT_MIN is
        // refused because page - 1 would overflow.
        if (!notexml::toIntStrict(xml.GetAttrib("Page"), page) ||
            !notexml::toIntStrict(xml.GetAttrib("Rotate"), rotate) || page == INT_MIN)
            continue;
        // Pages count from 1 in the file and from 0 in the map, so "Page" 3 changes entry 2. A
        // page the map does not hold is ignored.
        auto it = rotations.find(page - 1);
        if (it != rotations.end())
            it->second = rotate;
    }
}

bool onlyWhiteSpace(const char* data, int length)
{
    // The cast is needed because isspace is undefined for negative char values, which UTF-8 bytes
    // can be.
    for (int i = 0; i < length; ++i)
        if (!std::isspace(static_cast<unsigned char>(data[i])))
            return false;
    return true;
}

// Where damaged note XML is cut for reading: at the fault itself when it lies between items,
// else before the item it runs through, so that no item is read with half its values. A light
// scan of the tags; items nest (the targets of a link are items too).
size_t wholeItemsEnd(const char* data, size_t fault)
{
    // For "<Item/><Item><RC" with the fault at 16, the first item closes itself, the second opens
    // at 7, and the cut tag makes the result 7: only the first item is kept.
    const std::string_view text(data, fault);
    int depth = 0;
    size_t openedAt = 0; // the start of the outermost open item
    for (size_t i = text.find('<'); i != std::string_view::npos; i = text.find('<', i)) {
        const std::string_view close = text.substr(i, 4) == "<!--" ? "-->"
            : text.substr(i, 9) == "<![CDATA[" ? "]]>"
                                                : "";
        if (!close.empty()) { // comments and character data hold no tags
            const size_t end = text.find(close, i);
            if (end == std::string_view::npos)
                return depth == 0 ? i : openedAt;
            i = end + close.size();
            continue;
        }
        size_t j = i + 1;
        // A ">" inside a quoted value does not end the tag, so the open quote is tracked; the
        // other kind of quote inside it is plain text.
        for (char quote = 0; j < text.size(); ++j) {
            const char ch = text[j];
            if (quote != 0 && ch == quote)
                quote = 0;
            else if (quote == 0 && (ch == '"' || ch == '\''))
                quote = ch;
            else if (quote == 0 && ch == '>')
                break;
        }
        if (j >= text.size()) // a tag the fault cuts short
            return depth == 0 ? i : openedAt;
        const std::string_view tag = text.substr(i + 1, j - i - 1);
        const bool closing = !tag.empty() && tag[0] == '/';
        // The name ends at white space or a slash, so "/Item", "Item/" and an "Item" with
        // attributes all give "Item".
        const std::string_view name = tag.substr(closing ? 1 : 0).substr(
            0, tag.substr(closing ? 1 : 0).find_first_of(" \t\r\n/"));
        if (name == "Item") {
            if (closing && depth > 0)
                --depth;
            else if (!closing && tag.back() != '/' && depth++ == 0)
                openedAt = i;
        }
        i = j + 1;
    }
    return depth == 0 ? fault : openedAt;
}

} // namespace

bool readNotesXml(const char* data, int length, std::vector<NoteObject*>& all,
                  std::map<int, PageNotes>& byPage, std::map<int, int>& rotations, bool embedded)
{
    if (!data || length <= 0 || onlyWhiteSpace(data, length))
        return true;
    CMarkup xml;
    size_t fault = 0;
    const bool whole = xml.SetDocKeepingPart(data, size_t(length), &fault);
    // A damaged file (a few flipped bytes, a lost end) still gives the notes before the damage.
    if (!whole)
        xml.SetDocKeepingPart(data, wholeItemsEnd(data, fault));
    // Each section is looked for after the one found before it, so they must come in order.
    const bool inPackage = xml.FindElem("Package") && xml.IntoElem();
    // If no "Package" was entered, the sections are looked for at the top level instead.
    if (xml.FindElem("Note-Package") && xml.IntoElem()) {
        readNoteItems(xml, all, byPage, embedded);
        xml.OutOfElem();
    }
    if (xml.FindElem("notes-set") && xml.IntoElem()) {
        readLegacyLinks(xml, all, byPage, embedded);
        xml.OutOfElem();
    }
    if (xml.FindElem("View-Profile") && xml.IntoElem()) {
        readRotations(xml, rotations);
        xml.OutOfElem();
    }
    if (inPackage)
        xml.OutOfElem();
    // This is the result of the first parse, so a damaged file is reported even when its shortened
    // text parsed well.
    return whole;
}

char* writeNotesXml(const std::vector<NoteObject*>& objects, int* length)
{
    if (length)
        *length = 0;
    CMarkup xml;
    xml.AddNode(CMarkup::MNT_PROCESSING_INSTRUCTION, "xml version=\"1.0\" encoding=\"UTF-8\"");
    xml.AddElem("Package");
    xml.IntoElem();
    xml.AddElem("Note-Package");
    xml.IntoElem();
    xml.AddElem("NoteItems");
    xml.SetAttrib("Unit", "PointsM");
    xml.SetAttrib("IsImport", "False");
    xml.SetAttrib("ReadOnly", "False");
    xml.SetAttrib("TextEncode1", "Unicode");
    xml.SetAttrib("Author", "Default");
    xml.IntoElem();
    for (NoteObject* o : objects) {
        // Tested before AddElem, since a skipped object would otherwise leave an empty "Item"
        // behind.
        if (!o || !o->keep)
            continue;
        xml.AddElem("Item");
        o->writeXml(xml);
    }
    xml.OutOfElem();
    xml.OutOfElem();
    xml.OutOfElem();
    const std::string doc = xml.GetDoc();
    if (doc.size() > size_t(INT_MAX))
        return nullptr;
    // At least one byte is asked for, because malloc(0) may return null and the caller would take
    // that as failure.
    char* buffer = static_cast<char*>(std::malloc(doc.empty() ? 1 : doc.size()));
    if (!buffer)
        return nullptr;
    std::memcpy(buffer, doc.data(), doc.size());
    if (length)
        *length = int(doc.size());
    return buffer;
}
