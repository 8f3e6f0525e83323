// A real page view over a generated PDF, offscreen, for the annotation tests that need one.
#pragma once

#include "singleviewfixture.h"

#include <pdffixture.h>

class NoteViewFixture : public SingleViewFixture {
protected:
    // pages of 595 x 842 points.
    PageRender* openView(int pages, QSize size = QSize(600, 500))
    {
        testsupport::PdfFixture f;
        for (int i = 0; i < pages; ++i)
            f.addPage(595, 842);
        const QString path = dir.filePath("notes.pdf");
        f.save(path.toStdString());
        return showView(path, size);
    }
};
