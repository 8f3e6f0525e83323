// Document handles. A handle is an opaque, process-unique value (never reused, so a late
// picture of a closed document can never be routed to a newer one); it names a Document in
// this registry until 7 or 136 removes it. Lookups of unknown handles return nullptr.
#pragma once

#include "document.h"

#include <memory>

namespace docora {

void* registerDocument(std::shared_ptr<Document> doc);
std::shared_ptr<Document> findDocument(void* handle);
// Removes the handle; returns the document (nullptr when unknown) for the caller to close.
std::shared_ptr<Document> unregisterDocument(void* handle);

// The document of handle or an exception (for entry bodies that run under the guard).
std::shared_ptr<Document> requireDocument(void* handle);

} // namespace docora
