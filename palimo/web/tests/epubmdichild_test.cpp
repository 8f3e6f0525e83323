// The EPUB book window without a browser: its bridge messages, the order in which it hands
// books to the EpubHelper and closes them, and the action states it reports.
#include "foundation/process/processstate.h"
#include "ribbon/actions/actionids.h"
#include "web/epub/epubmdichild.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// An EPUB layer that records what the window asks of it; the window's scripts are recorded by
// the calls for the package and the table of contents they need.
struct RecordingLayer : EpubLayer {
    QStringList calls;
    QByteArray package = R"({"title": "T", "spine": []})";
    QByteArray toc = R"({"title": "T", "children": []})";
    const char* packageJson(void* handle, int* length) override {
        calls << QStringLiteral("package %1").arg(quintptr(handle));
        *length = package.size();
        return package.constData();
    }
    const char* navigationJson(void* handle, int* length) override {
        calls << QStringLiteral("toc %1").arg(quintptr(handle));
        *length = toc.size();
        return toc.constData();
    }
    void release(const void*) override { calls << "release"; }
    void close(void* handle) override { calls << QStringLiteral("close %1").arg(quintptr(handle)); }
    void addHandle(EpubHelper*, const QString& key, void* handle) override {
        calls << QStringLiteral("add %1 %2").arg(key).arg(quintptr(handle));
    }
    void removeHandle(EpubHelper*, const QString& key, void* handle) override {
        calls << QStringLiteral("remove %1 %2").arg(key).arg(quintptr(handle));
    }
};

void* handle(quintptr n) { return reinterpret_cast<void*>(n); }

} // namespace

TEST(EpubMdiChild, BridgeMessagesCopyTextLoadTheBookAndIgnoreEverythingElse) {
    RecordingLayer layer;
    EpubMdiChild window(nullptr, nullptr, &layer);
    window.open("/books/a.epub", "K", handle(1), nullptr);
    layer.calls.clear();
    QClipboard* clipboard = QApplication::clipboard();
    const struct {
        const char* message;
        const char* clipboard; // null: left as it was
        int loads;             // package + toc requests
    } cases[] = {
        {R"(["setTextToClipboard", "abc"])", "abc", 0},
        {R"(["setTextToClipboard"])", "", 0},
        {R"({"x": "readerDidInitialize"})", nullptr, 0},
        {R"(["readerDidInitialize"])", nullptr, 2},
        {R"(["readerDidInitialize"])", nullptr, 2},
        {R"(["pageDidChange", {"page": 2}])", nullptr, 0},
        {R"([])", nullptr, 0},
        {R"([7, "abc"])", nullptr, 0},
        {"junk", nullptr, 0},
    };
    for (const auto& c : cases) {
        clipboard->setText("before");
        layer.calls.clear();
        window.jsMessage(QString::fromUtf8(c.message));
        EXPECT_EQ(clipboard->text(), c.clipboard ? QString::fromUtf8(c.clipboard) : "before")
            << c.message;
        EXPECT_EQ(layer.calls.filter(QRegularExpression("^(package|toc) 1$")).size(), c.loads)
            << c.message;
    }
}

TEST(EpubMdiChild, ABookOfAnotherPathReplacesTheHeldOneInOrder) {
    RecordingLayer layer;
    {
        EpubMdiChild window(nullptr, nullptr, &layer);
        window.open("/books/a.epub", "A", handle(1), nullptr);
        EXPECT_EQ(layer.calls, QStringList{"add A 1"});
        layer.calls.clear();
        window.open("/books/b.epub", "B", handle(2), nullptr);
        EXPECT_EQ(layer.calls, (QStringList{"remove A 1", "close 1", "add B 2"}));
        layer.calls.clear();
        // The same path with a new handle: the new one is registered before the old one goes.
        window.open("/books/b.epub", "B", handle(3), nullptr);
        EXPECT_EQ(layer.calls, (QStringList{"add B 3", "remove B 2", "close 2"}));
        layer.calls.clear();
    }
    EXPECT_EQ(layer.calls, (QStringList{"remove B 3", "close 3"}));
}

TEST(EpubMdiChild, APackageThatIsNotAnObjectGivesAnEmptyPackage) {
    RecordingLayer layer;
    layer.package = R"([{"package": {}}])";
    EpubMdiChild window(nullptr, nullptr, &layer);
    window.open("/books/a.epub", "K", handle(1), nullptr);
    layer.calls.clear();
    window.loadBook();
    // Given back once read; the table of contents belongs to the book.
    EXPECT_EQ(layer.calls, (QStringList{"package 1", "release", "toc 1"}));
}

TEST(EpubMdiChild, OnlyTheCloudUploadFollowsTheStatusTable) {
    RecordingLayer layer;
    EpubMdiChild window(nullptr, nullptr, &layer);
    QAction other;
    other.setData(ActionId::FirstPage);
    other.setEnabled(true);
    window.updateAction(&other);
    EXPECT_FALSE(other.isEnabled());

    const struct {
        int status;
        bool enabled;
        const char* tip; // null: unchanged
    } cases[] = {
        {0, true, "上传到云"},
        {1, false, "上传到云"},
        {2, true, nullptr},
        {3, false, "已更新最新版本到云"},
        {4, false, nullptr},
        {5, true, nullptr},
        {6, true, "文档有修改，点击立即更新最新版本到云"},
        {7, false, "文档有修改，正在上传到云"},
        {9, true, nullptr},
    };
    for (const auto& c : cases) {
        QAction upload;
        upload.setData(ActionId::UploadCloud);
        upload.setToolTip("kept");
        upload.setEnabled(!c.enabled);
        window.setFileKind(c.status);
        window.updateAction(&upload);
        EXPECT_EQ(upload.isEnabled(), c.enabled) << c.status;
        EXPECT_EQ(upload.toolTip(), c.tip ? QString::fromUtf8(c.tip) : "kept") << c.status;
    }
}
