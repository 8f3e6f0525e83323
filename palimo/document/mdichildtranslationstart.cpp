// MdiChild's start of a document translation.
#include "document/mdichild.h"

#include "readingaids/translation/translate.h"

void MdiChild::selectTranslateReal() {
    qCInfo(lcTranslate()).noquote() << "translation start requested for" << m_filePath;
}
