#pragma once
// Chinese for the texts the web views' own menus take from Qt WebEngine (the page context menu's
// Back, Forward, Reload, Copy ... and the page actions). Debian's Qt translations carry no
// Chinese catalogue for Qt WebEngine, so the program brings these few texts itself; a system
// catalogue, when one is installed, is loaded before it and wins.
//
// Install once on the GUI thread before the first web view is made; it lives as long as the
// application uses it. Nothing throws.
#include <QTranslator>

class WebEngineChineseTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText,
                      const char* disambiguation = nullptr, int n = -1) const override;
};
