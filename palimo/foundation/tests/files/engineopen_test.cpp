#include "foundation/files/engineopen.h"

#include "numberedpdf.h"

#include <QTemporaryDir>
#include <docora.h>
#include <gtest/gtest.h>

TEST(EngineOpenAhead, TheFirstTakeOfThePathGetsTheOpen) {
    QTemporaryDir dir;
    const QString three = makePdf(dir, "三页.pdf", 3);
    const QString two = makePdf(dir, "two.pdf", 2);
    openEngineDocumentAhead(three);
    openEngineDocumentAhead(three); // asked again while it runs: still one open

    EXPECT_EQ(takeEngineDocumentOpenedAhead(two).context, nullptr);
    const EngineOpen opened = takeEngineDocumentOpenedAhead(three);
    ASSERT_NE(opened.context, nullptr);
    EXPECT_EQ(docora_9(opened.document), 3);
    EXPECT_EQ(takeEngineDocumentOpenedAhead(three).context, nullptr) << "handed over once";
    closeEngineOpen(opened);
}

TEST(EngineOpenAhead, AFailedOpenIsHandedOverWithItsError) {
    QTemporaryDir dir;
    const QString missing = dir.filePath("missing.pdf");
    const EngineOpen direct = openEngineDocument(missing);
    openEngineDocumentAhead(missing);
    const EngineOpen ahead = takeEngineDocumentOpenedAhead(missing);
    ASSERT_NE(ahead.context, nullptr);
    EXPECT_EQ(ahead.document, nullptr);
    EXPECT_EQ(docora_1(ahead.context), docora_1(direct.context));
    EXPECT_NE(docora_1(ahead.context), 0);
    closeEngineOpen(ahead);
    closeEngineOpen(direct);
}

TEST(EngineOpenAhead, DroppedOpensAreGone) {
    QTemporaryDir dir;
    const QString a = makePdf(dir, "a.pdf", 1);
    const QString b = makePdf(dir, "b.pdf", 1);
    const QString c = makePdf(dir, "c.pdf", 1);
    openEngineDocumentAhead(a);
    openEngineDocumentAhead(b);
    openEngineDocumentAhead(c);
    dropEngineDocumentsOpenedAhead(a);
    EXPECT_EQ(takeEngineDocumentOpenedAhead(a).context, nullptr);
    dropEngineDocumentsOpenedAhead();
    EXPECT_EQ(takeEngineDocumentOpenedAhead(b).context, nullptr);
    EXPECT_EQ(takeEngineDocumentOpenedAhead(c).context, nullptr);
    // Dropped, a path can be opened ahead again.
    openEngineDocumentAhead(a);
    const EngineOpen again = takeEngineDocumentOpenedAhead(a);
    EXPECT_EQ(docora_9(again.document), 1);
    closeEngineOpen(again);
}
