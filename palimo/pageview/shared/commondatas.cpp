/*
 * Looks up a fixed table of element and attribute pairs under the root's CommonDatas, so the list
 * has five entries in table order whatever the file holds.
 */
#include "pageview/shared/commondatas.h"

#include <QDomDocument>
#include <QFile>

QStringList readCommonDatas(const QString& xmlPath)
{
    static const char* const kFields[5][2] = {{"fileType", "isScanFile"},
                                              {"language", "isChinese"},
                                              {"translate", "IsTranslationAllowed"},
                                              {"pages", "pageCount"},
                                              {"fileContent", "charCount"}};
    QStringList out;
    QDomDocument doc;
    QFile file(xmlPath);
    const bool loaded = file.open(QIODevice::ReadOnly) && doc.setContent(&file);
    // A null element answers the lookups below with empty strings, so a failed open or parse needs
    // no branch.
    const QDomElement common =
        loaded ? doc.documentElement().firstChildElement(QStringLiteral("CommonDatas")) : QDomElement();
    for (const auto& field : kFields)
        out << common.firstChildElement(QLatin1String(field[0])).attribute(QLatin1String(field[1]));
    return out;
}
