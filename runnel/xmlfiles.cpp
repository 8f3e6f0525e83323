#include "xmlfiles.h"

#include "markup.h"

namespace runnel {

bool loadXml(const std::string& path, CMarkup& doc) {
    return doc.Load(path);
}

bool saveXml(const QString& path, const CMarkup& doc) {
    return doc.Save(path.toUtf8().toStdString());
}

} // namespace runnel
