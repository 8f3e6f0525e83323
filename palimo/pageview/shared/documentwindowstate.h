// DocumentWindowState: what the main window's action state needs of a page view's document
// window (translation and recognition state). The document window fills one and hands it to
// PageRender::updateActionState; a null pointer there means "no document window".
#pragma once

struct DocumentWindowState {
    bool translateAreaClosed = true;  // the translation view does not cover the pages
    bool translationAvailable = false;
    bool translationShown = false;    // a translation exists and its view is open and visible
    bool isScanned = false;
    bool progressBoxVisible = false;  // whole-document recognition progress
    bool isNotScanned = false;
};
