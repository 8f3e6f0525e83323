// A stand-in for the main window: settings, colours and the current document window.
#pragma once

#include "pageview/shared/pageviewhost.h"

#include <QStringList>
#include <QWidget>

#include <atomic>

// A QObject as the main window is: what waits for a document's digest is dropped with it.
class TestHost : public QObject, public PageViewHost {
public:
    bool single = true;
    bool continuous = true;
    int scaleMode = 1;
    bool showGap = true;
    bool startLeft = true;
    bool annotationToolbar = true;
    QColor gap{0, 255, 0}; // the theme's colour between pages
    std::atomic<QWidget*> current{nullptr};
    QStringList savedPositions; // "id json"

    bool singlePageSetting() const override { return single; }
    bool continuousSetting() const override { return continuous; }
    int scaleModeSetting() const override { return scaleMode; }
    bool doublePageShowGap() const override { return showGap; }
    bool doublePageStartLeft() const override { return startLeft; }
    QColor readingBackground() const override { return QColor(0, 0, 255); }
    QColor gapBackground() const override { return gap; }
    QWidget* currentDocumentWindow() const override { return current; }
    bool showAnnotationToolbar() const override { return annotationToolbar; }
    bool trimChoice = false;
    bool ocrTrimChoice() const override { return trimChoice; }
    void setOcrTrimChoice(bool trim) override { trimChoice = trim; }
    void saveLastReadPos(const QString& id, const QString& json) override
    {
        savedPositions << id + " " + json;
    }
};
