// Entries: raw page records for layout analysis (334, 335).
#include "docora.h"

#include "guard.h"
#include "rawpage.h"
#include "registry.h"
#include "trace.h"

using namespace docora;

// Builds a page's raw record for layout analysis and returns it to the caller, who releases it
// through 335, the counterpart that knows how the record was built.
DOCORA_API DocoraPageRec* docora_334(void* doc, int page)
{
    Trace t(334);
    t.ptr(doc).num(page);
    return t.result(guarded(334, static_cast<DocoraPageRec*>(nullptr),
                            [&] { return buildRawPage(*requireDocument(doc), page); }));
}

DOCORA_API void docora_335(DocoraPageRec* rec)
{
    Trace t(335);
    t.ptr(rec);
    freeRawPage(rec);
}
