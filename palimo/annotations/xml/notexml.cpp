#include "annotations/xml/notexml.h"

#include "annotations/model/notefactory.h"
#include "annotations/model/noteobject.h"
#include "annotations/model/notetypes.h"
#include "annotations/objects/linkobject.h"
#include "annotations/xml/xmlvalues.h"

#include "markup.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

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
            if (!o)
                continue;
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
            if (type != XOB_LINK)
                continue;
            auto* link = static_cast<LinkObject*>(createNoteObject(type));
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
        if (!notexml::toIntStrict(xml.GetAttrib("Page"), page) ||
            !notexml::toIntStrict(xml.GetAttrib("Rotate"), rotate) || page == INT_MIN)
            continue;
        auto it = rotations.find(page - 1);
        if (it != rotations.end())
            it->second = rotate;
    }
}

} // namespace

void readNotesXml(const char* data, int length, std::vector<NoteObject*>& all,
                  std::map<int, PageNotes>& byPage, std::map<int, int>& rotations, bool embedded)
{
    if (!data || length <= 0)
        return;
    CMarkup xml;
    if (!xml.SetDoc(data, size_t(length)))
        return;
    // Each section is looked for after the one found before it, so they must come in order.
    const bool inPackage = xml.FindElem("Package") && xml.IntoElem();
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
    char* buffer = static_cast<char*>(std::malloc(doc.empty() ? 1 : doc.size()));
    if (!buffer)
        return nullptr;
    std::memcpy(buffer, doc.data(), doc.size());
    if (length)
        *length = int(doc.size());
    return buffer;
}
