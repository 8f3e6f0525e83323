/*
 * Thin wrappers that pass the success or failure of CMarkup straight back.
 */
#include "xmlfiles.h"

#include "markup.h"

namespace runnel {

bool loadXml(const std::string& path, CMarkup& doc) {
    return doc.Load(path);
}

bool saveXml(const std::string& path, const CMarkup& doc) {
    return doc.Save(path);
}

} // namespace runnel
