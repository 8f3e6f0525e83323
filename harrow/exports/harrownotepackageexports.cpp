// The note-package exports over harrow's own build of the writer (namespace harrow_extract).
#include "harrow.h"

#include "api/exportguard.h"
#include "extract/notepackage.h"
#include "markup.h"

#include <utility>

// Passes a result and a package to the writer, either as two CMarkup documents or as two file
// paths; a null document or a failed call gives -1.
static_assert(EXTRACT_FOR_HARROW, "harrow's exports call harrow's build of the writer");

int ZCreateAutoIndexXML2(CMarkup* result, CMarkup* package) {
    if (result == nullptr || package == nullptr)
        return -1;
    return GuardedExport(-1, [&] { return harrow_extract::createAutoIndexXML(*result, *package); });
}

int ZCreateAutoIndexXML(std::string resultPath, std::string packagePath) {
    // Both paths are this function's own copies, so they can be moved on.
    return GuardedExport(-1, [&] {
        return harrow_extract::createAutoIndexXML(std::move(resultPath), std::move(packagePath));
    });
}
