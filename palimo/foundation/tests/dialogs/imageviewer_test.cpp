/*
 * Covers the image preview from the size calculation to local files and pictures fetched over
 * HTTP. The preview is a modal step, so a callback can measure it and the number of requests tells
 * whether it was opened at all. For the network case, FakeServices serves a picture and a web
 * page, and the loading notice is followed until the reply has been handled.
 */
#include "foundation/dialogs/imageviewer.h"

#include "dialoganswers.h"
#include "eventwait.h"
#include "fakeservices.h"

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The limit is four fifths of the screen in each direction, here 1536x832, with the proportions
// kept. 4000x1000 is bound by the width and becomes 1536x384, 1000x3000 is bound by the height and
// becomes 277x832, and 800x600 already fits and is not enlarged.
TEST(ImageViewer, PreviewSizeFitsTheScreen) {
    EXPECT_EQ(imagePreviewSize({4000, 1000}, {1920, 1040}), QSize(1536, 384));
    EXPECT_EQ(imagePreviewSize({800, 600}, {1920, 1040}), QSize(800, 600));
    EXPECT_EQ(imagePreviewSize({1000, 3000}, {1920, 1040}), QSize(277, 832));
}

TEST(ImageViewer, LocalImageIsPreviewedAndANonImageIsNot) {
    QTemporaryDir dir;
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QString png = dir.filePath("picture.dat");  // format from the content
    ASSERT_TRUE(image.save(png, "PNG"));
    ScopedDialogAnswers answers;
    QSize shown;
    answers.push([&](const ModalRequest& r) {
        EXPECT_EQ(r.dialog->windowTitle(), "图片预览");
        shown = r.dialog->size();
        return QVariant(0);
    });
    showLocalImage(png, nullptr);
    EXPECT_EQ(shown, QSize(120, 80));

    // The reverse of the first half: an image suffix over plain text. The count below stays at 1
    // because no preview is opened for it.
    QFile text(dir.filePath("note.png"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    showLocalImage(text.fileName(), nullptr);
    EXPECT_EQ(answers.requests().size(), 1);
}

TEST(ImageViewer, NetworkImageShowsLoadingThenThePreviewOrAWarning) {
    FakeServices services;
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    services.route("GET", "/pic.png", FakeReply::text(png));
    services.route("GET", "/page.html", FakeReply::text("<html>no picture</html>"));

    QWidget owner;
    ScopedDialogAnswers answers;
    // The notice is looked up by its text among the top-level widgets, as showNetworkImage is not
    // asked for a pointer to it.
    const auto loadingShown = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* l = qobject_cast<QLabel*>(w); l && l->text() == "加载中，请稍候..." && l->isVisible())
                return true;
        return false;
    };
    for (const char* path : {"/pic.png", "/page.html"}) {
        showNetworkImage(services.baseUrl() + path, &owner);
        // The notice has to be up as soon as the call returns, before the reply is handled.
        EXPECT_TRUE(loadingShown());
        // The expected number adds up over the loop: the path starting with "/pi" waits for 1
        // request, the page after it for 2.
        ASSERT_TRUE(services.waitForRequests(path[1] == 'p' && path[2] == 'i' ? 1 : 2,
                                             testsupport::kEventDeadlineMs));
        // The answer's handler takes the notice away before it shows the picture or warns.
        EXPECT_TRUE(testsupport::waitFor([&] { return !loadingShown(); }));
    }
    ASSERT_EQ(answers.requests().size(), 1);  // the picture only; the page gave a warning
    EXPECT_EQ(answers.requests().first().parent, &owner);
}

}  // namespace
