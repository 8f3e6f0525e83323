// Process-wide state of the document windows' AI assistant panes.
#pragma once

// True until the guide to reopening a closed AI pane has been shown once in this run; the main
// window sets it from its first-use preference at start-up. GUI thread.
extern bool g_showAiCloseGuide;
