// The rows of the downloads panel, over transfers driven by hand.
#include "fakedownload.h"
#include "web/downloads/downloadwidget.h"

#include <QJsonObject>
#include <QLabel>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

// Looks a button up by object name, so the tests reach the row's inner widgets without accessors.
// The result is null when no child has that name, and the callers use it unchecked: a renamed
// widget has to be renamed here too.
QToolButton* button(QWidget& row, const char* name) {
    return row.findChild<QToolButton*>(name);
}
QLabel* label(QWidget& row, const char* name) {
    return row.findChild<QLabel*>(name);
}

TEST(DownloadWidget, SizesAndSitePrefixes) {
    // Pins the default locale, so the decimal point in the expected texts does not depend on the
    // machine's settings.
    QLocale::setDefault(QLocale::c());
    const struct {
        double bytes;
        // Units step by 1024, not 1000: 1536 / 1024 gives 1.50 KB. The 5.5 GB case is 5905580032
        // bytes, more than 32 bits hold.
        const char* text;
    } sizes[] = {{0, "0 B"},          {512, "512 B"},
                 {1536, "1.50 KB"},   {1048576, "1.00 MB"},   {1073741824, "1.00 GB"},
                 {5.5 * 1073741824, "5.50 GB"}};
    for (const auto& s : sizes)
        EXPECT_EQ(DownloadWidget::formatSize(s.bytes), s.text) << s.bytes;

    const struct {
        const char* address;
        // The prefix runs through the slash after the host. An address that has no such slash
        // gives an empty prefix, even when it names a host.
        const char* prefix;
    } sites[] = {{"https://host.example.org/folder/file.pdf", "https://host.example.org/"},
                 {"https://host.example.org", ""},
                 {"localfile", ""},
                 {"", ""}};
    for (const auto& s : sites)
        EXPECT_EQ(DownloadWidget::sitePrefix(s.address), s.prefix) << s.address;
}

TEST(DownloadWidget, HistoryRowWritesItsItemAndItsFinishedText) {
    QLocale::setDefault(QLocale::c());
    DownloadWidget row("id1", "paper.pdf", "/tmp/dl/paper.pdf", 12345678,
                       "https://host.example.org/x/paper.pdf", "2026-12-01", false, 7);
    const QJsonObject item = row.toJson();
    EXPECT_EQ(item.value("id").toString(), "id1");
    EXPECT_EQ(item.value("name").toString(), "paper.pdf");
    // The row was given the full path but writes the folder alone; the file name is kept under
    // "name".
    EXPECT_EQ(item.value("path").toString(), "/tmp/dl");
    EXPECT_EQ(item.value("webpath").toString(), "https://host.example.org/x/paper.pdf");
    // The size is written as text with six significant digits, so 12345678 is rounded to
    // 1.23457e+07, while the 999999 below has just six digits and stays exact.
    EXPECT_EQ(item.value("size").toString(), "1.23457e+07");
    EXPECT_EQ(item.value("date").toString(), "2026-12-01");
    EXPECT_FALSE(item.value("isDeleted").toBool());
    EXPECT_EQ(item.value("sort").toInt(), 7);
    EXPECT_TRUE(row.isDone());
    EXPECT_TRUE(row.isHistory());
    row.resize(450, 122);
    const QString shown = label(row, "m_srcUrl")->text();
    // 12345678 / 1048576 is 11.77. The comparison stops at the host, so it holds however the rest
    // of the address is shown.
    EXPECT_TRUE(shown.startsWith(QString::fromUtf8("已完成-11.77 MB-https://host"))) << shown.toStdString();
    DownloadWidget small("id2", "a", "/tmp/a", 999999, "x", "d", false, 1);
    EXPECT_EQ(small.toJson().value("size").toString(), "999999");
}

TEST(DownloadWidget, FinishedTransferShowsOpenButtonsByKind) {
    const struct {
        const char* file;
        // Whether the open and folder buttons appear once the transfer is finished: a pdf and a
        // name without extension get them, a docx does not.
        bool buttons;
    } cases[] = {{"/tmp/dl/a.pdf", true}, {"/tmp/dl/a.docx", false}, {"/tmp/dl/noext", true}};
    for (const auto& c : cases) {
        auto item = QSharedPointer<FakeDownload>::create();
        item->run(10, 100);
        DownloadWidget row(item, "id", "2026-12-01", 3);
        // Children of a hidden window report isVisible() as false, so without this call the cases
        // that expect buttons would fail.
        row.show();
        QSignalSpy done(&row, &DownloadWidget::setDoneFlag);
        row.updateWidget();
        // A transfer still running yields an empty object; the item has content only after the
        // finish below.
        EXPECT_TRUE(row.toJson().isEmpty()) << "running";
        EXPECT_FALSE(button(row, "m_openButton")->isVisible());
        // The "doing" property tells the two roles of this button apart: true while it stops a
        // running transfer, false once the transfer has ended.
        EXPECT_TRUE(button(row, "m_cancelButton")->property("doing").toBool());
        EXPECT_EQ(button(row, "m_cancelButton")->toolTip(), QString::fromUtf8("停止下载"));

        item->finish(c.file);
        row.updateWidget();
        row.updateWidget(); // reported once only
        ASSERT_EQ(done.count(), 1) << c.file;
        EXPECT_EQ(done.first().at(0).toString(), c.file);
        // The second argument is JSON as text. The space after the colon belongs to the indented
        // form, so a switch to compact output would fail here.
        EXPECT_TRUE(done.first().at(1).toString().contains("\"size\": \"100\""));
        EXPECT_EQ(button(row, "m_openButton")->isVisible(), c.buttons) << c.file;
        EXPECT_EQ(button(row, "m_dirButton")->isVisible(), c.buttons) << c.file;
        EXPECT_FALSE(button(row, "m_cancelButton")->property("doing").toBool());
        EXPECT_EQ(row.toJson().value("size").toString(), "100");
    }
}

TEST(DownloadWidget, StopCancelsTheTransferAndAsksForRemovalOnce) {
    auto item = QSharedPointer<FakeDownload>::create();
    item->run(10, 100);
    DownloadWidget row(item, "id9", "2026-12-01", 1);
    QSignalSpy removed(&row, &DownloadWidget::removeClicked);
    row.updateWidget();
    button(row, "m_cancelButton")->click();
    // The click has already set the fake to canceled. This update sees that state and must neither
    // cancel again nor send a second removal request.
    row.updateWidget();
    EXPECT_EQ(item->cancels, 1);
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.first().at(1).toString(), "id9");
}

TEST(DownloadWidget, CompletionWithoutPathThatGoesAwayLeavesTheList) {
    auto item = QSharedPointer<FakeDownload>::create();
    // The fields are set directly instead of through finish(), which would also set complete and a
    // path. Here 10 of 10 bytes are in, yet the complete flag is still false.
    item->total = 10;
    item->received = 10;
    DownloadWidget row(item, "id", "d", 1);
    QSignalSpy removed(&row, &DownloadWidget::removeClicked);
    row.updateWidget(); // complete, but no path
    // Falling back to 5 of 10 leaves a transfer that is neither whole nor in progress. The row
    // must ask for its removal, and the second update must not repeat that.
    item->received = 5;
    row.updateWidget();
    row.updateWidget();
    EXPECT_EQ(removed.count(), 1);
}

TEST(DownloadWidget, LongNamesWrapIntoToolTipLines) {
    QWidget narrow;
    narrow.resize(80, 20);
    const QString text = QString("abcdefghij").repeated(12);
    EXPECT_EQ(DownloadWidget::wrapForToolTip(&narrow, "ab"), "ab");
    const QString wrapped = DownloadWidget::wrapForToolTip(&narrow, text);
    const QStringList lines = wrapped.split('\n');
    ASSERT_GT(lines.size(), 2);
    EXPECT_EQ(lines.join(""), text); // every character exactly once
    const QFontMetrics metrics(QToolTip::font());
    // The last line is left out because it holds the remainder and may be shorter. Each earlier
    // line reaches 80 pixels, but not without its last character: the break comes right after the
    // character that reaches the width, so a line can be slightly wider than the widget.
    for (int i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_GE(metrics.boundingRect(lines[i]).width(), 80);
        EXPECT_LT(metrics.boundingRect(lines[i].chopped(1)).width(), 80);
    }
}

TEST(DownloadWidget, MarkDeletedStrikesGreysAndReports) {
    DownloadWidget row("id3", "paper.pdf", "/tmp/dl/paper.pdf", 10, "u", "d", false, 1);
    row.show();
    QSignalSpy flagged(&row, &DownloadWidget::setIsDeletedFlag);
    QLabel* icon = label(row, "m_icon");
    // The grey check further down reads this pixmap, so a missing icon has to stop the test here.
    ASSERT_TRUE(icon->pixmap() && !icon->pixmap()->isNull()) << "the pdf icon of the theme";
    row.markDeleted(true);
    EXPECT_TRUE(row.isDeleted());
    EXPECT_TRUE(label(row, "m_dstName")->font().strikeOut());
    EXPECT_EQ(label(row, "m_dstName")->text(), "paper.pdf"); // the name itself, never markup
    EXPECT_EQ(label(row, "m_srcUrl")->text(), QString::fromUtf8("已删除"));
    EXPECT_FALSE(button(row, "m_openButton")->isVisible());
    EXPECT_FALSE(button(row, "m_dirButton")->isVisible());
    const QImage image = icon->pixmap()->toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // Equal red, green and blue values mean grey. The assertion ends the test at the first
            // coloured pixel instead of reporting every one.
            ASSERT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p));
        }
    ASSERT_EQ(flagged.count(), 1);
    EXPECT_EQ(flagged.first().at(0).toString(), "id3");
    EXPECT_TRUE(row.toJson().value("isDeleted").toBool());

    QSignalSpy quiet(&row, &DownloadWidget::setIsDeletedFlag);
    DownloadWidget stored("id4", "x.pdf", "/tmp/x.pdf", 1, "u", "d", true, 2);
    // The stored flag alone makes the row deleted, with no call to markDeleted.
    EXPECT_TRUE(stored.isDeleted());
}

TEST(DownloadWidget, LeftClickOnAFinishedRowOpensIt) {
    DownloadWidget row("id5", "paper.pdf", "/tmp/dl/paper.pdf", 10, "u", "d", false, 1);
    row.show();
    QSignalSpy opened(&row, &DownloadWidget::openLocalFile);
    // The right click comes first, so the single signal counted below shows that it opened
    // nothing.
    QTest::mouseClick(&row, Qt::RightButton, {}, QPoint(400, 10));
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(400, 10));
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.first().at(0).toString(), "/tmp/dl/paper.pdf");
}

} // namespace
