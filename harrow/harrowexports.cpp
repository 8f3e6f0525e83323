#include "harrow.h"

#include "fulltextparagraphs.h"
#include "markup.h"

int ExtractPDFTextByCMarkup(CMarkup* textLines, CMarkup* output, int normalise) {
    if (!textLines || !output)
        return 0;
    output->ResetPos();
    if (!output->FindElem("Extract")) {
        output->ResetPos();
        output->AddElem("Extract");
    }
    output->IntoElem(); // no main position: the next element goes after the existing children
    output->AddElem("FullTextParagraphs");
    output->IntoElem();
    harrow::buildFullTextParagraphs(*textLines, *output, normalise);
    output->OutOfElem();
    output->OutOfElem();
    return 0;
}
