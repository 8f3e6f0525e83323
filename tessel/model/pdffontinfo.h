// CPDFFontInfo: a font name and size (layout units). A plain value.
#pragma once

#include <string>

class MarkupSink;

class CPDFFontInfo {
public:
    std::u16string name = u"Tsimshian"; // the default font of every element
    double size = 0.0;

    CPDFFontInfo() = default;
    CPDFFontInfo(std::u16string fontName, double fontSize)
        : name(std::move(fontName)), size(fontSize) {}

    // Appends the child element "fontInfo" (name, size) under the current element.
    void OutPutXml(MarkupSink& xml) const;
};
