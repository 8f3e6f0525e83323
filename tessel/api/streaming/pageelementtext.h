// One page's element as a whole "Pages" file holds it, for exports that write page by page:
// the markup writer indents by depth only, so the element written into a document that holds
// it alone, under "Pages", gives the same text as in the whole file.
#pragma once

#include <functional>
#include <string>

class CMarkup;

// addPage adds the page's element (and its children) at the current position under "Pages".
std::string PageElementText(const std::function<void(CMarkup& xml)>& addPage);
