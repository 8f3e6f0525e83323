// The note-package writer: the extractor's result element `Extract` as an annotation package in
// the reader's note-file names, laid over the document's pages.
//
// Every keyword occurrence (`InnerKeyWords` > `KeyWord`) becomes a highlight item on its page and
// every reference (`References` > `Reference`, looked for only after the last `InnerKeyWords`)
// a link item over the lines of its entry, pointing at one fixed address. The package is
//   <?xml version="1.0" encoding="UTF-8"?> and a line feed,
//   Package > Note-Package > NoteItems (the items) and a second, empty NoteItems.
// Rectangles become `RC` elements in hundredths of the layout's units (truncated toward zero,
// clamped to the 32-bit range). When an entry's rectangles climb back up without starting right
// of the previous one (a page break, not a second column), the item ends and a new one of the
// same kind continues on the entry's page + 1.
//
// A missing or non-numeric `pageNum` or coordinate reads as 0, like every number the extractor
// reads. Entry texts are read but not written. Both builds write the same package; tessel's
// resets its logger to level 0 first, harrow's never logs. Nothing here throws except
// std::bad_alloc.
#pragma once

#include "extract/extractbuild.h"

#include <cstdint>
#include <string>

class CMarkup;

namespace EXTRACT_NS {

// Loads the result XML file and saves the package (paths in UTF-8). 0 when the package was
// saved; -1 when the input does not load, has no top-level `Extract` (no file then) or the save
// fails.
int32_t createAutoIndexXML(std::string resultPath, std::string packagePath);

// Builds the package into `package` at its current position and leaves it at its top level;
// nothing is loaded or saved. -1 when `result` has no top-level `Extract`: `package` then holds
// Package > Note-Package > the first NoteItems with its attributes, and nothing more. `result`
// is left positioned on its `Extract`.
int32_t createAutoIndexXML(CMarkup& result, CMarkup& package);

} // namespace EXTRACT_NS
