// The picture reader and its picture label: geometry, and the five actions through the dialog
// seam, a fake word processor, the services stand-in and a fake OCR program.
#include "search/pictures/customlabel.h"
#include "search/pictures/picreadwidget.h"

#include "contrast.h"
#include "dialoganswers.h"
#include "docora.h"
#include "fakeautomation.h"
#include "fakeocr.h"
#include "fakeservices.h"
#include "foundation/widgets/themehelper.h"
#include "foundation/widgets/notices/toast.h"
#include "search/ocr/imageocrdialog.h"
#include "tools/word/qword.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {
class PicReadWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // At 4:3 and 246 high this shows as 400 × 246 / 300 = 328 wide, smaller than the file,
        // which lets the tests tell the shown copy from the full picture.
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(QColor(0, 0, 255));
        picturePath = dir.filePath("1_0");
        // The name has no suffix for Qt to take the format from, so PNG is given outright.
        ASSERT_TRUE(image.save(picturePath, "PNG"));
        reader.setDocumentPath(dir.filePath("paper.pdf"));
        reader.resize(616, 358);
        reader.show();
        reader.showImage(picturePath, QPixmap::fromImage(image), 4);
    }
    CustomLabel* label() { return reader.pictureLabel(); }
    static QString toast() { return Toast::instance().dialog()->text()->text(); }

    QTemporaryDir dir;
    QString picturePath;
    PicReadWidget reader;
    ScopedDialogAnswers answers;
};

// The first page of a PDF the test printed, as pixels.
QImage renderedFirstPage(const QString& pdf, int* pages) {
    void* doc = docora_4(pdf.toUtf8().constData());
    *pages = doc ? docora_9(doc) : 0;
    if (!doc)
        return QImage();
    int w = 0, h = 0, stride = 0;
    unsigned char* pixels = docora_360(doc, 1, 100.0f, 72, 200, &w, &h, &stride);
    // QImage only wraps the buffer it is given, and the buffer is handed back just below, so the
    // page must be copied out first. The stride is passed because rows need not be packed to w × 3
    // bytes.
    QImage page = pixels ? QImage(pixels, w, h, stride, QImage::Format_RGB888).copy() : QImage();
    if (pixels)
        docora_365(0, pixels);
    docora_7(doc);
    return page;
}
} // namespace

TEST_F(PicReadWidgetTest, GeometryAtTheFormSizeAndSharpAfterShrinking) {
    EXPECT_EQ(label()->height(), 246);
    EXPECT_EQ(reader.strip()->height(), 49);
    EXPECT_EQ(reader.strip()->iconSize(), QSize(42, 24));
    EXPECT_EQ(reader.findChild<QLabel*>("label_page")->text(), "页码 : 4");
    const QSize shown = label()->pixmap()->size();
    EXPECT_EQ(shown.height(), 246);

    // Shrinking and growing back must give the first size again. That needs each fit to start from
    // the full picture, not from the copy last shown.
    reader.resize(400, 300);
    QApplication::processEvents();
    EXPECT_LT(label()->pixmap()->height(), shown.height());
    reader.resize(616, 358);
    QApplication::processEvents();
    EXPECT_EQ(label()->pixmap()->size(), shown);
    EXPECT_EQ(reader.picture().size(), QSize(400, 300)); // kept at full size
    EXPECT_EQ(label()->picture().size(), shown);
    EXPECT_EQ(label()->picturePath(), picturePath);
    EXPECT_EQ(label()->documentPath(), dir.filePath("paper.pdf"));
}

TEST_F(PicReadWidgetTest, StripSelectionAndLocation) {
    for (int i = 0; i < 3; ++i)
        reader.addImage(QPixmap(16, 9));
    QSignalSpy selected(&reader, &PicReadWidget::imageSelectionChanged);
    reader.tableWidget_itemSelection_changed(2);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected[0][0].toInt(), 2);
    QSignalSpy back(&reader, &PicReadWidget::turnToOriginPosition);
    reader.findChild<QPushButton*>("pbt_location")->click();
    EXPECT_EQ(back.count(), 1);
}

TEST_F(PicReadWidgetTest, ButtonBarShowsWhileThePointerIsOver) {
    QWidget* bar = label()->buttonBar();
    EXPECT_TRUE(bar->isHidden());
    // sendEvent delivers at once, so the bar can be checked on the next line without a real
    // pointer.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(label(), &enter);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->geometry(), QRect(label()->width() - 200, 5, 200, 40));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(label(), &leave);
    EXPECT_TRUE(bar->isHidden());
    QStringList tips;
    // Object names are matched letter for letter, so "cpoy" has to stay spelt as it is in the
    // widget.
    for (const char* name : {"saveAs", "cpoy", "sendTo", "ocr", "print"})
        tips << bar->findChild<QPushButton*>(name)->toolTip();
    EXPECT_EQ(tips, QStringList({"图片另存", "复制", "发送到WPS/Word", "文字识别", "打印"}));
}

TEST_F(PicReadWidgetTest, SaveProposesANameBesideTheDocumentAndWritesTheWholePicture) {
    const QString target = dir.filePath("saved.jpg");
    answers.push(target);
    ASSERT_LT(label()->picture().width(), 400) << "the window shows a smaller copy";
    QTest::mouseClick(label()->findChild<QPushButton*>("saveAs"), Qt::LeftButton);
    ASSERT_EQ(answers.requests().size(), 1);
    const ModalRequest& ask = answers.requests()[0];
    EXPECT_EQ(ask.kind, ModalRequest::SaveFile);
    EXPECT_EQ(ask.title, "保存图片");
    EXPECT_EQ(ask.filter, "图片文件(*.jpg)");
    // The request's folder field holds the whole proposed path. Its fourteen digits are not known
    // beforehand, so a pattern is matched, with the folder escaped in case it holds pattern
    // characters.
    EXPECT_TRUE(QRegularExpression("^" + QRegularExpression::escape(dir.path()) +
                                   "/Zek图片_\\d{14}\\.jpg$")
                    .match(ask.folder)
                    .hasMatch())
        << ask.folder.toStdString();
    // The shown copy was checked above to be narrower than 400, so this size has to come from the
    // full picture.
    EXPECT_EQ(QImage(target).size(), QSize(400, 300));
}

TEST_F(PicReadWidgetTest, CopyPutsTheShownPictureOnTheClipboard) {
    label()->findChild<QPushButton*>("cpoy")->click();
    // Copy takes the picture at its shown size, unlike save, which writes the full one.
    EXPECT_EQ(QApplication::clipboard()->pixmap().size(), label()->picture().size());
    EXPECT_EQ(toast(), "图片已复制到剪贴板");
}

TEST_F(PicReadWidgetTest, SendingOpensCreatesOrReports) {
    ScopedFakeWordProcessor fake;
    QWord word;
    // The global points at a local, so it has to be set back to null before the test ends and word
    // is destroyed.
    g_qword = &word;
    const QString existing = dir.filePath("report.docx");
    QFile(existing).open(QIODevice::WriteOnly);

    // The first argument chooses the place: 3 puts the picture at the end, 1 at the beginning, and
    // 0 is refused below even with a file that exists.
    label()->sendImageToDocument(3, existing); // nothing running: started, opened
    ASSERT_EQ(fake->documents.size(), 1);
    EXPECT_EQ(fake->documents[0].fullName, existing);
    EXPECT_EQ(fake->documents[0].pictures.value(0).where, "end");
    EXPECT_EQ(fake->documents[0].pictures.value(0).path, picturePath); // the file, not the copy
    EXPECT_EQ(fake->documents[0].saves, 1);
    EXPECT_EQ(toast(), "所选内容已成功发送到WPS/Word");

    // No file of this name exists, so a new document is made. It is saved in the same folder as
    // 文档1.docx, not under the name passed in.
    label()->sendImageToDocument(1, dir.filePath("文档_20250302140509")); // running: a new one
    ASSERT_EQ(fake->documents.size(), 2);
    EXPECT_EQ(fake->documents[1].pictures.value(0).where, "beginning");
    EXPECT_EQ(fake->documents[1].savedAs, dir.filePath("文档1.docx"));
    EXPECT_TRUE(fake->calls.contains("attach"));

    // Either fault alone is enough to refuse: place 0 with an existing file, or place 2 with an
    // empty path.
    for (const auto& missing : {qMakePair(0, existing), qMakePair(2, QString())}) {
        label()->sendImageToDocument(missing.first, missing.second);
        EXPECT_EQ(toast(), "未选中WPS/Word文档");
    }
    // With nothing running and nothing that can be started, the send fails. The first document's
    // save count stays at 1, so it was not saved again.
    fake->running = false;
    fake->startable.clear();
    label()->sendImageToDocument(2, existing);
    EXPECT_EQ(toast(), "所选内容发送到WPS/Word失败");
    EXPECT_EQ(fake->documents[0].saves, 1);

    // The bar's button asks through the send dialog: confirmed with a new document.
    fake->startable = {"kwps.Application"};
    answers.push([](const ModalRequest& r) {
        r.dialog->findChild<QPushButton*>("pbt_confirm")->click();
        return QVariant();
    });
    label()->findChild<QPushButton*>("sendTo")->click();
    ASSERT_EQ(fake->documents.size(), 3);
    EXPECT_EQ(fake->documents[2].pictures.size(), 1);
    EXPECT_EQ(toast(), "所选内容已成功发送到WPS/Word");
    g_qword = nullptr;
}

TEST_F(PicReadWidgetTest, RecognitionNeedsTheNetwork) {
    ScopedFakeOcr ocr;
    FakeServices services;
    QSettings().setValue("Services/probeSite", services.baseUrl());
    services.route("GET", "/", FakeReply::text("ok"));
    bool recognising = false;
    answers.push([&](const ModalRequest& r) {
        auto* dialog = qobject_cast<ImageOcrDialog*>(r.dialog);
        // Read inside the answer, while the dialog still exists: recognition must have begun by
        // the time the box is asked for.
        recognising = dialog && dialog->isRecognising();
        return QVariant(int(QDialog::Rejected));
    });
    label()->findChild<QPushButton*>("ocr")->click();
    ASSERT_EQ(answers.requests().size(), 1);
    EXPECT_TRUE(recognising);

    services.route("GET", "/", FakeReply::refuse());
    label()->imageOcr();
    // The count staying at 1 shows that no dialog is opened when the network check is refused.
    EXPECT_EQ(answers.requests().size(), 1);
    EXPECT_EQ(toast(), "网络连接失败，请检查您的网络！");
    QSettings().remove("Services/probeSite");
}

// In the dark theme the recognition box wears the program's own title bar: its close button
// shows a cross (the box's button rule once squeezed the picture away).
TEST_F(PicReadWidgetTest, TheDarkRecognitionBoxShowsItsCloseCross) {
    ScopedFakeOcr ocr;
    FakeServices services;
    QSettings().setValue("Services/probeSite", services.baseUrl());
    services.route("GET", "/", FakeReply::text("ok"));
    ThemeHelper::resetForTest();
    ThemeHelper::setAppearance(2);
    ThemeHelper::setStyleSheet();
    // Staying at -1 means no visible close button was found, which keeps that apart from 0, a
    // button with nothing drawn on it.
    int ink = -1;
    answers.push([&](const ModalRequest& r) {
        r.dialog->show();
        QPushButton* close = nullptr;
        for (QPushButton* b : r.dialog->findChildren<QPushButton*>("closeBtn"))
            if (b->isVisible())
                close = b;
        if (close)
            ink = testsupport::inkPixels(
                r.dialog->grab(QRect(close->mapTo(r.dialog, QPoint()), close->size())).toImage(),
                QRect(), 3.0);
        return QVariant(int(QDialog::Rejected));
    });
    label()->findChild<QPushButton*>("ocr")->click();
    // The light theme is set again before the ASSERT below, which could leave the test early and
    // pass the dark theme on to later tests.
    ThemeHelper::resetForTest();
    ThemeHelper::setAppearance(1);
    ThemeHelper::setStyleSheet();
    QSettings().remove("Services/probeSite");
    ASSERT_EQ(answers.requests().size(), 1);
    EXPECT_GE(ink, 12);
}

TEST_F(PicReadWidgetTest, PrintingPutsThePictureAtTheTopLeft) {
    auto printTo = [this](const QString& pdf) {
        answers.push([pdf](const ModalRequest& r) {
            auto* dialog = qobject_cast<QPrintDialog*>(r.dialog);
            if (!dialog)
                return QVariant(int(QDialog::Rejected));
            // Turning the printer to a PDF file inside the answer makes the accepted dialog print
            // to disk, where the page can be rendered and checked.
            dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
            dialog->printer()->setOutputFileName(pdf);
            return QVariant(int(QDialog::Accepted));
        });
        label()->imagePrint();
    };
    int pages = 0;
    printTo(dir.filePath("print.pdf"));
    const QImage page = renderedFirstPage(dir.filePath("print.pdf"), &pages);
    EXPECT_EQ(pages, 1);
    ASSERT_FALSE(page.isNull());
    // Both offsets come from the width, a tenth across and a twentieth down, which lands inside a
    // picture at the top left. The limits leave room for small colour shifts.
    const QColor corner = page.pixelColor(page.width() / 10, page.width() / 20);
    EXPECT_TRUE(corner.blue() > 240 && corner.red() < 16 && corner.green() < 16) << corner.name().toStdString();
    EXPECT_EQ(page.pixelColor(page.width() / 2, page.height() - 5), QColor(255, 255, 255));

    // A path that cannot be loaded still prints one page, but a blank one: the point that was blue
    // above is now white.
    label()->setPicturePath(dir.filePath("missing.png"));
    printTo(dir.filePath("empty.pdf"));
    const QImage empty = renderedFirstPage(dir.filePath("empty.pdf"), &pages);
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(empty.pixelColor(empty.width() / 10, empty.width() / 20), QColor(255, 255, 255));
}
