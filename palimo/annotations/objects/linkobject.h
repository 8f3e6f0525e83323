// LinkObject: a link area with its targets. Document links (documentObject set, keep clear)
// come from the document itself and are never written to the note file.
#pragma once

#include "annotations/model/noteobject.h"

#include <vector>

// One target of a link, copied by value.
struct LinkTarget {
    int ID = 0;
    QString Title;
    QString Text;
    QString Type; // "PageLink", "UrlLink", "FileLink"
    // "PageLink": page:x:y:zoom with x, y in percent of the page from the top-left;
    // "UrlLink": the address; "FileLink": the embedded file's name.
    QString Aim;
    QString Extra;
    QString SubType; // "inside" for a file inside the document
    int page = 0;    // destination page of document links, else 0
};

class LinkObject : public NoteObject {
public:
    explicit LinkObject(uint32_t color) : NoteObject(9, color) {}

    // With exactly one target runs it; with none or several does nothing.
    void activate(PageRender* view) override;
    // By show type: 1 an underline, 2 the areas inverted, 3 a frame; others nothing.
    void paint(QWidget* view, QPainter* painter, const QPoint& offset, int scale,
               int rotation) override;
    void readXml(CMarkup& xml) override;
    void writeXml(CMarkup& xml) override;
    void writeAttributes(CMarkup& xml) override;
    // The "item" form of older note files.
    void readLegacyItem(CMarkup& xml);
    void setLineStyle(int style) { lineStyle = style; }
    int getLineStyle() const { return lineStyle; }

    void addTarget(const LinkTarget& target) { targets.push_back(target); }
    const std::vector<LinkTarget>& getTargets() const { return targets; }
    // Runs target index in view; an index outside the targets does nothing.
    void ExcuteAction(unsigned index, PageRender* view);

    std::vector<LinkTarget> targets;
    int showType = 3;
    int lineStyle = 0;
    int linkViewType = 0;
    uint32_t hoverColor = 0;
    bool hover = false;
};
