// The five common-data strings of a document's analysis result: isScanFile, isChinese,
// IsTranslationAllowed, pageCount, charCount (under Extract/CommonDatas of the result XML).
// Missing files, elements or attributes give empty strings. Never throws.
#pragma once

#include <QStringList>

QStringList readCommonDatas(const QString& xmlPath);
