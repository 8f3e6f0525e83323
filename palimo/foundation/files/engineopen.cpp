#include "foundation/files/engineopen.h"

#include <docora.h>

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
