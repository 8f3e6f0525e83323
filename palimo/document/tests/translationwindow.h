// The translation tests' fixture: a shown document window over a generated PDF with the fake
// page view for its web forms, a translation root of its own (the test's home), ten test keys,
// and a fresh "public.db" for the records.
#pragma once

#include "document/mdichild.h"
#include "document/translation/translationversions.h"
#include "foundation/data/publicdatabase.h"
#include "foundation/files/engineopen.h"
#include "foundation/services/servicehosts.h"
#include "pageview/render/documentrelease.h"
#include "pageview/view/pagerender.h"
#include "web/showurlform.h"
#include "../../web/tests/fakeview.h"

#include <aescipher.h>
#include <eventwait.h>
#include <pdffixture.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace translationtest {

// Ten keys of the test's own; the service's real keys are deployment settings.
inline QStringList testKeys() {
    QStringList keys;
    for (int i = 0; i < 10; ++i)
        keys << QStringLiteral("testkey%1abcdefgh").arg(i).left(16);
    return keys;
}

// A block as the service writes it: base64 of the AES-128-ECB ciphertext of text.
inline QString encipher(const QString& text, int keyIndex) {
    const auto cipher = AesCipher().encode(text.toUtf8(), testKeys().at(keyIndex).toLatin1());
    return QString::fromLatin1(cipher.value_or(QByteArray()).toBase64());
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

inline QString readText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class TranslationWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QSettings().setValue(QString(kServiceSettingsGroup) + "/translateKeys", testKeys());
        QSettings().remove("translate/homepageShowTip");
        QDir(g_translateRootDir).removeRecursively();
        ASSERT_TRUE(database.open(dir.filePath("db"), "translationtest"));
    }

    void TearDown() override {
        windows.clear();
        joinDocumentCloseThreads();
        QDir(g_translateRootDir).removeRecursively();
    }

    // A PDF of pages 300 x 400 points; page 1 has a black square at (60, 100), 80 points wide.
    QString makePdf(const QString& name = "paper.pdf", int pages = 3) {
        testsupport::PdfFixture f;
        for (int i = 0; i < pages; ++i)
            f.addPage(300, 400);
        f.rect(60, 100, 80, 80, true, 0x000000);
        const QString file = dir.filePath(name);
        f.save(file.toStdString());
        return file;
    }

    // A window on path with its document's digest and id in, as every command that records or
    // names the document finds them once the first page is up; enginePath, when given, is the
    // file the engine opens for the window shown on path.
    MdiChild* makeWindow(const QString& path, const QString& enginePath = QString()) {
        MdiChild* w = makeWindowBeforeDigest(path, enginePath);
        // The digest is read on a thread of its own and may come after the page's layout.
        EXPECT_TRUE(testsupport::waitFor([&] { return !w->fileMd5().isEmpty(); }))
            << "the digest of " << path.toStdString() << " never came";
        return w;
    }

    // The same window as soon as its page's layout is settled, its digest perhaps still to come.
    MdiChild* makeWindowBeforeDigest(const QString& path, const QString& enginePath = QString()) {
        const EngineOpen opened =
            openEngineDocument(enginePath.isEmpty() ? path : enginePath);
        EXPECT_NE(opened.document, nullptr);
        auto window = std::make_unique<MdiChild>(nullptr, nullptr, path, opened.document,
                                                 opened.context, QString());
        MdiChild* w = window.get();
        windows.push_back(std::move(window));
        w->setFilePath(path);
        w->setRecordsDatabase(database.sqliteHelp());
        w->resize(1200, 800);
        w->show();
        PageRender* view = w->getPageRender(0);
        EXPECT_TRUE(testsupport::waitFor([&] {
            return w->layoutSettled() && view->pageCount() > 0 &&
                   view->getPageRect(0).height() > 0;
        }));
        return w;
    }

    MdiChild* makeWindow() { return makeWindow(makePdf()); }

    // Writes the result pages of the versions named ("plain", "enhanced", "flow") for md5.
    static void writeVersions(const QString& md5, const QStringList& versions) {
        const QString root = g_translateRootDir + "/";
        if (versions.contains("plain"))
            writeFile(root + md5 + "/compare.html", "<html></html>");
        if (versions.contains("enhanced"))
            writeFile(root + md5 + "_Enhanced/compare.html", "<html></html>");
        if (versions.contains("flow")) {
            writeFile(root + md5 + "_Flow/flowing_translation_horizontal.html", "<html></html>");
            writeFile(root + md5 + "_Flow/flowing_translation_vertical.html", "<html></html>");
        }
    }

    // Creates the window's view and shows the translation found on disk, its page loaded.
    ShowUrlForm* showTranslation(MdiChild* w) {
        const TranslationVersions found = w->detectTranslateVersions();
        w->createTranslateView();
        ShowUrlForm* form = w->translateView();
        const QString page = found.enhancedExists ? found.enhancedPage
                             : found.flowExists   ? found.flowPage
                                                  : found.plainPage;
        w->showTranslateArea(page);
        FakeViews::of(*form)->mainFrameLoaded();
        return form;
    }

    // A page call, as the bridge delivers it.
    static void call(ShowUrlForm* form, const QString& method, const QVariantList& args) {
        form->onInvokeMethod(form->view()->browserId(), 0, method, args);
    }

    FakeViews fakeViews;
    QTemporaryDir dir;
    PublicDatabase database;
    std::vector<std::unique_ptr<MdiChild>> windows;
};

} // namespace translationtest
