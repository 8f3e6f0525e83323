/*
 * Opens a document through the engine just long enough to answer one question, with ProbeOpen
 * holding the handles for two of the three probes.
 */
#include "foundation/files/documentprobe.h"

#include "foundation/files/engineopen.h"

#include <docora.h>

namespace {
constexpr int kErrorPasswordNeeded = 13;

// One engine open with its own context; the document, if any, belongs to the caller, the context
// is released by the destructor whatever happened.
class ProbeOpen {
public:
    explicit ProbeOpen(const QString& path) {
        const EngineOpen opened = openEngineDocument(path);
        m_document = opened.document;
        m_context = opened.context;
    }
    ~ProbeOpen() {
        // The document goes before the context it was opened with, the order closeEngineOpen keeps
        // too.
        if (m_document)
            docora_7(m_document);
        if (m_context)
            docora_8(m_context);
    }
    // A copy would close the same two handles a second time.
    ProbeOpen(const ProbeOpen&) = delete;
    ProbeOpen& operator=(const ProbeOpen&) = delete;

    void* document() const { return m_document; }
    // Without a context the code is 0, which tryOpenDocument reports as the general failure.
    int errorCode() const { return m_context ? docora_1(m_context) : 0; }

private:
    void* m_context = nullptr;
    void* m_document = nullptr;
};
} // namespace

int probeDocumentFile(const QString& path) {
    const std::u16string widePath = path.toStdU16String();
    return docora_122(widePath.c_str());
}

bool tryOpenDocument(const QString& path, QString& errorText) {
    const ProbeOpen open(path);
    if (open.document())
        return true;
    errorText = open.errorCode() == kErrorPasswordNeeded ? QStringLiteral("需要打开密码")
                                                         : QStringLiteral("打开文件失败");
    return false;
}

int getPageCountOfFile(const QString& path) {
    const ProbeOpen open(path);
    // The count is taken before open's destructor closes the document.
    return open.document() ? docora_9(open.document()) : 0;
}
