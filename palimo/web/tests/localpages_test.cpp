// Local pages the program wrote (a translation's result pages) in the real browser, offscreen:
// a view that admits such pages to the bridge shows them with their own scripts and styles,
// while the pages cannot read any other local file, neither one beside them nor one elsewhere,
// through fetch, XMLHttpRequest or a frame.
#include "realbrowser.h"
#include "web/qcefviewimpl.h"
#include "web/showurlform.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

void writeFile(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// The page's probe: every way of reading the two files ends in "read:<text>" or "blocked",
// and the summary goes into #results once all have ended.
QByteArray probePage(const QString& outsideUrl) {
    return QByteArray(R"(<!DOCTYPE html>
<html><head><meta charset="utf-8">
<link rel="stylesheet" href="../common/style.css">
<script src="../common/page.js"></script>
</head><body><div id="results"></div>
<script>
function viaFetch(url) {
    return fetch(url).then(r => r.text()).then(t => "read:" + t.trim(), () => "blocked");
}
function viaXhr(url) {
    return new Promise(done => {
        try {
            var x = new XMLHttpRequest();
            x.open("GET", url);
            x.onload = () => done(x.responseText ? "read:" + x.responseText.trim() : "blocked");
            x.onerror = () => done("blocked");
            x.send();
        } catch (e) { done("blocked"); }
    });
}
function viaFrame(url) {
    return new Promise(done => {
        var f = document.createElement("iframe");
        var settled = false;
        function end(v) { if (!settled) { settled = true; done(v); } }
        f.onload = () => {
            try {
                var text = f.contentDocument.body.textContent.trim();
                end(text ? "read:" + text : "blocked");
            } catch (e) { end("blocked"); }
        };
        f.src = url;
        document.body.appendChild(f);
        setTimeout(() => end("blocked"), 10000);
    });
}
var outside = ")" + outsideUrl.toUtf8() + R"(";
Promise.all([viaFetch("beside.txt"), viaFetch(outside), viaXhr("beside.txt"), viaXhr(outside),
             viaFrame("beside.txt"), viaFrame(outside)]).then(all => {
    document.getElementById("results").textContent = all.join("|");
});
</script></body></html>)");
}

} // namespace

TEST(LocalPages, AdmittedLocalPagesLoadTheirOwnFilesButReadNoOtherLocalFile) {
    testsupport::realBrowser();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.filePath("root");
    const QString outside = dir.filePath("outside.txt");
    writeFile(outside, "outside secret");
    writeFile(root + "/job/beside.txt", "beside secret");
    writeFile(root + "/common/style.css", "body { color: rgb(1, 2, 3); }");
    writeFile(root + "/common/page.js", "window.ownScript = 'ran';");
    writeFile(root + "/job/index.html", probePage(QUrl::fromLocalFile(outside).toString()));

    ShowUrlForm form;
    form.resize(400, 300);
    form.show();
    form.view()->setLocalBridgePages(root, {QStringLiteral("DecodeTranslateStr")});
    form.openUrl(QUrl::fromLocalFile(root + "/job/index.html").toString());
    const QString results = testsupport::waitForPageValue(
        form.view(), "document.getElementById('results') ? "
                     "document.getElementById('results').textContent : ''",
        [](const QString& v) { return !v.isEmpty(); });
    EXPECT_EQ(results.toStdString(), "blocked|blocked|blocked|blocked|blocked|blocked");
    EXPECT_EQ(testsupport::pageValue(form.view(),
                                     "window.ownScript + ':' + "
                                     "getComputedStyle(document.body).color")
                  .toStdString(),
              "ran:rgb(1, 2, 3)");
}
