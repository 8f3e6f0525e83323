/*
 * Checks the two paths, then runs the package builder under a guard that turns an exception into
 * -1.
 */
#include "api/notepackageexports.h"

#include "api/exportguard.h"
#include "extract/notepackage.h"

TESSEL_API int ZPDFAuxilirayReadingXml2ZekAnnotationXML(const char* resultXmlPath,
                                                        const char* notePackagePath) {
    // Comes first because constructing a std::string from null is undefined behaviour.
    if (resultXmlPath == nullptr || notePackagePath == nullptr)
        return -1;
    return GuardedExport(-1, [&] {
        return tessel_extract::createAutoIndexXML(std::string(resultXmlPath),
                                                  std::string(notePackagePath));
    });
}
