/*
 * Starting values: fixed mode, strip shown, floating area out, default width.
 */
#include "document/leftareastate.h"

int g_leftAreaMode = 0;
bool g_leftSideHidden = false;
bool g_floatingLeftAreaShown = false;
int g_leftAreaWidth = kDefaultLeftAreaWidth;
