// Entries: outline tree (252) and freeing of node lists (253).
#include "docora.h"

#include "catalog.h"
#include "guard.h"
#include "registry.h"
#include "trace.h"

using namespace docora;

// Returns the outline of a document as a node list that the caller releases with 253; the lookup
// runs inside guarded, and r1 to r3 are only traced.
DOCORA_API DocoraCatalogNode* docora_252(void* doc, void* r1, void* r2, void* r3)
{
    Trace t(252);
    t.ptr(doc).ptr(r1).ptr(r2).ptr(r3);
    return t.result(guarded(252, static_cast<DocoraCatalogNode*>(nullptr),
                            [&] { return requireDocument(doc)->outline(); }));
}

DOCORA_API void docora_253(DocoraCatalogNode* node)
{
    Trace t(253);
    t.ptr(node);
    freeCatalog(node);
}
