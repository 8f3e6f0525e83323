/*
 * Checks both halves of link handling: registering a scheme through a desktop entry on disk, and
 * acting on a link that arrives. The link tests queue answers for the modal message boxes first,
 * since handleUrlSchemeLink would otherwise wait for a user, and copy what each box shows while it
 * runs. A valid link ends in the window's openRequested signal, which is waited for after the
 * boxes have been answered.
 */
#include "shell/start/urlscheme.h"
#include "shell/window/mainwindow.h"

#include <dialoganswers.h>

#include <QFile>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <eventwait.h>
#include <gtest/gtest.h>

TEST(UrlScheme, RegistersOnceAndNeverOverwritesAnExistingEntry) {
    // An empty scheme registers nothing, and the empty path returned says so.
    EXPECT_TRUE(registerUrlScheme(QString()).isEmpty());
    const QString path = urlSchemeDesktopEntryPath(QStringLiteral("palimotest"));
    // An entry left by an earlier run would make the registration below return an empty path, so
    // it is removed first.
    QFile::remove(path);
    ASSERT_EQ(registerUrlScheme(QStringLiteral("palimotest")), path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString entry = QString::fromUtf8(file.readAll());
    file.close();
    // The line breaks at both ends make this match a whole line of the entry, not part of a longer
    // one.
    EXPECT_TRUE(entry.contains(QStringLiteral("\nMimeType=x-scheme-handler/palimotest;\n")));
    // The path is quoted so that one with spaces stays a single argument. arg() fills %1 and
    // leaves %u alone, as no digit follows its percent sign.
    EXPECT_TRUE(entry.contains(
        QStringLiteral("\nExec=\"%1\" %u\n").arg(QCoreApplication::applicationFilePath())));

    // Puts a foreign entry in the file's place. The second registration must return an empty path
    // and leave these bytes as they are.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[Desktop Entry]\nExec=/elsewhere %u\n");
    file.close();
    EXPECT_TRUE(registerUrlScheme(QStringLiteral("palimotest")).isEmpty());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("[Desktop Entry]\nExec=/elsewhere %u\n"));
}

TEST(UrlScheme, LinkShowsTheDecodedTargetAndOpensIt) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("论文 1.pdf"));
    // Opening for writing creates the file, and the temporary QFile closes it at once. The space
    // and the Chinese characters in its name make the percent-encoding below matter.
    QFile(target).open(QIODevice::WriteOnly);
    MainWindow window;
    QSignalSpy opened(&window, &MainWindow::openRequested);
    // The boxes live only while they run, so their texts are taken while they are asked.
    ScopedDialogAnswers answers;
    QStringList shown;
    const auto record = [&shown](const ModalRequest& r) {
        if (auto* box = qobject_cast<QMessageBox*>(r.dialog))
            shown << box->windowTitle() + QLatin1Char('|') + box->text();
        return QVariant(int(QMessageBox::Ok));
    };
    // One answer for each box expected: the received link and the invalid one.
    answers.push(record);
    answers.push(record);

    // A plain path is not a link, so it is refused, and it adds no entry to the list compared
    // below.
    EXPECT_FALSE(handleUrlSchemeLink(&window, target));
    const QString link = QStringLiteral("palimo9://open?link=") +
                         QString::fromLatin1(QUrl::toPercentEncoding(target));
    EXPECT_TRUE(handleUrlSchemeLink(&window, link));
    // The bracket opens an IPv6 host that is never closed, so the URL cannot be parsed. It still
    // counts as handled and returns true.
    EXPECT_TRUE(handleUrlSchemeLink(&window, QStringLiteral("palimo9://[broken")));
    EXPECT_EQ(shown, QStringList({QStringLiteral("Received Link|Decoded link: ") + target,
                                  QStringLiteral("Invalid URI|Received message is not a valid "
                                                 "URI:\npalimo9://[broken")}));

    ASSERT_TRUE(testsupport::waitForSignals(opened));
    EXPECT_EQ(opened[0][0].toString(), target);
}

// Whatever a link carries is shown as plain text in both boxes, markup and all.
TEST(UrlScheme, BoxesShowTheLinksTextAsPlainText) {
    const QString markup = QStringLiteral("<img src=\"file:///etc/x.png\"><a href=\"https://x\">b</a>");
    const struct {
        const char* name;
        QString link;
        QString title;
    } cases[] = {
        {"received", QStringLiteral("palimo9://open?link=") +
                         QString::fromLatin1(QUrl::toPercentEncoding(markup)),
         QStringLiteral("Received Link")},
        {"invalid", QStringLiteral("palimo9://[") + markup, QStringLiteral("Invalid URI")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedDialogAnswers answers;
        QString title;
        QString text;
        // Starts at a value other than the expected one, so the check below also fails when no
        // message box was recorded.
        Qt::TextFormat format = Qt::AutoText;
        answers.push([&](const ModalRequest& r) {
            if (auto* box = qobject_cast<QMessageBox*>(r.dialog)) {
                title = box->windowTitle();
                text = box->text();
                format = box->textFormat();
            }
            return QVariant(int(QMessageBox::Ok));
        });
        EXPECT_TRUE(handleUrlSchemeLink(nullptr, c.link));
        EXPECT_EQ(title, c.title);
        // The boxes put words of their own before the link's text, so the markup is searched for
        // inside the text.
        EXPECT_TRUE(text.contains(markup)) << text.toStdString();
        EXPECT_EQ(format, Qt::PlainText);
    }
}
