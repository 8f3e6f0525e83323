#pragma once
// Process-wide state of the document windows' left strip and left area.
//
// Changing the mode or the hidden state in one document window changes it for every window;
// the others apply it when their tab becomes current (MdiChild::checkModeWhenChangeTab).
// Only g_leftAreaWidth outlives the process: the main window writes it to and reads it from
// its settings ("LeftAreaWidthInMdiWindow"). Plain globals, GUI thread only.

// Width the left area gets when it opens in fixed mode, also the fallback for a zero width.
constexpr int kDefaultLeftAreaWidth = 374;

// 0 fixed (the area is the first pane of the window's main splitter), 1 floating (the area
// slides over the page view).
extern int g_leftAreaMode;
// The strip and the left area are hidden and the floating button shows instead.
extern bool g_leftSideHidden;
// The floating left area is slid in; every slide inverts it.
extern bool g_floatingLeftAreaShown;
// Last width the user gave the fixed left area by dragging the splitter.
extern int g_leftAreaWidth;
