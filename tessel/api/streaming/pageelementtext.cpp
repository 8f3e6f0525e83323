#include "api/streaming/pageelementtext.h"

#include "markup.h"

std::string PageElementText(const std::function<void(CMarkup& xml)>& addPage) {
    static const std::string open = "<Pages>\n";
    static const std::string close = "</Pages>\n";
    CMarkup xml;
    xml.AddElem("Pages");
    xml.IntoElem();
    addPage(xml);
    xml.OutOfElem();
    std::string doc = xml.GetDoc();
    if (doc.size() < open.size() + close.size() || doc.compare(0, open.size(), open) != 0 ||
        doc.compare(doc.size() - close.size(), close.size(), close) != 0)
        return std::string(); // never: "Pages" holds the page
    // Cut in place: a page's text can run to megabytes.
    doc.resize(doc.size() - close.size());
    doc.erase(0, open.size());
    return doc;
}
