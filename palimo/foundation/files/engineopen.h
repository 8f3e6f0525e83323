// Opening a document through the engine by its UTF-16 path with a fresh open context.
#pragma once

#include <QString>

#include <cstdint>

// The reader's usual open flags (bit 0 always set; the engine reads the rest).
constexpr uint32_t kEngineOpenFlags = 0x40101;

struct EngineOpen {
    void* document = nullptr; // null when the open failed
    void* context = nullptr;  // always set; its error code and text describe a failed open
};

// Opens path (entry 274) with a new context (entry 6) carried in the option block. Both handles
// belong to the caller: close the document with entry 7 or 136 and release the context with
// entry 8, also after a failed open once its error has been read. Never throws.
EngineOpen openEngineDocument(const QString& path, uint32_t flags = kEngineOpenFlags);
