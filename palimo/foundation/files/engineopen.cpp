#include "foundation/files/engineopen.h"

#include <docora.h>

#include <future>
#include <map>

namespace {

// Keyed by the path as given; only the GUI thread reads or changes it.
std::map<QString, std::future<EngineOpen>>& openedAhead() {
    static std::map<QString, std::future<EngineOpen>> opens;
    return opens;
}

} // namespace

EngineOpen openEngineDocument(const QString& path, uint32_t flags) {
    EngineOpen opened;
    opened.context = docora_6();
    DocoraOpenBlock block{};
    block.size = sizeof block;
    block.flags = flags;
    block.context = opened.context;
    const std::u16string widePath = path.toStdU16String();
    opened.document = docora_274(widePath.c_str(), &block);
    return opened;
}

void closeEngineOpen(const EngineOpen& opened) {
    if (opened.document)
        docora_7(opened.document);
    if (opened.context)
        docora_8(opened.context);
}

void openEngineDocumentAhead(const QString& path) {
    if (path.isEmpty() || openedAhead().count(path))
        return;
    openedAhead().emplace(
        path, std::async(std::launch::async, [path] { return openEngineDocument(path); }));
}

EngineOpen takeEngineDocumentOpenedAhead(const QString& path) {
    const auto found = openedAhead().find(path);
    if (found == openedAhead().end())
        return EngineOpen();
    const EngineOpen opened = found->second.get();
    openedAhead().erase(found);
    return opened;
}

void dropEngineDocumentsOpenedAhead(const QString& path) {
    for (auto it = openedAhead().begin(); it != openedAhead().end();) {
        if (path.isEmpty() || it->first == path) {
            closeEngineOpen(it->second.get());
            it = openedAhead().erase(it);
        } else {
            ++it;
        }
    }
}
