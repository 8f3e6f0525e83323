// Document probes through the engine: document type, whether a file opens, its page count.
//
// Each probe runs on the calling thread, blocks for as long as the engine needs to open the
// file, and leaves no document or open context behind. Failures are results; nothing throws.
#pragma once

#include <QString>

// The engine's document-type code for path, unchanged: 1 to 4 are kinds the engine opens; any
// other value means the file is not such a document.
int probeDocumentFile(const QString& path);
// True when the engine opens the document (errorText untouched); false with errorText
// "需要打开密码" for a document that needs a password, "打开文件失败" otherwise.
bool tryOpenDocument(const QString& path, QString& errorText);
// The page count; 0 when the document does not open.
int getPageCountOfFile(const QString& path);
