// Read aloud: the worker's requests to the speech stand-in and the files it keeps, where reading
// starts and how it goes on; the player bar with a scripted player (its states, controls, log and
// highlights), once with Qt Multimedia's own player on a generated WAV; and the ribbon's
// read-aloud action in the running main window.
#include "analysedmainwindow.h"
#include "ribbonpress.h"
#include "document/mdichild.h"
#include "fakeservices.h"
#include "foundation/process/processstate.h"
#include "foundation/widgets/notices/toast.h"
#include "pageview/selection/regionselection.h"
#include "pageview/view/pagerender.h"
#include "readingaids/background/backgroundtask.h"
#include "readingaids/readaloud/audioworker.h"
#include "readingaids/readaloud/mediaplayerdialog.h"
#include "readingaids/readaloud/readaloudplayer.h"
#include "ribbon/actions/mainactions.h"
#include "ribbon/bar/mainwindowribbon.h"
#include "shell/window/mainwindow.h"

#include <pdffixture.h>

#include <QAction>
#include <QDataStream>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMdiSubWindow>
#include <qtplaylistplayer.h>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace readingaidstest;

namespace {

// A mono 16-bit PCM WAV of ms milliseconds (a square wave).
QByteArray makeWav(int ms) {
    // At 8000 samples a second, 200 ms give 1600 samples, or 3200 bytes of sound. The samples are
    // built first because the header states their size.
    const int rate = 8000;
    const int samples = rate * ms / 1000;
    QByteArray data;
    QDataStream pcm(&data, QIODevice::WriteOnly);
    pcm.setByteOrder(QDataStream::LittleEndian);
    // 20 samples up and 20 down make a period of 40, so the tone is 8000 / 40 = 200 Hz.
    for (int i = 0; i < samples; ++i)
        pcm << qint16(i % 40 < 20 ? 3000 : -3000);
    QByteArray wav;
    QDataStream out(&wav, QIODevice::WriteOnly);
    // WAV numbers are little-endian, while QDataStream writes big-endian unless told otherwise.
    // writeRawData adds no length in front, which << would do for a byte array.
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    // The size after RIFF counts what follows it: 4 bytes for WAVE, 24 for the format chunk and 8
    // for the head of the data chunk, 36 in all, plus the samples. For 200 ms that is 3236.
    out << quint32(36 + data.size());
    out.writeRawData("WAVEfmt ", 8);
    // The format chunk holds its length of 16, PCM, one channel, the sample rate, the bytes per
    // second (rate times 2), 2 bytes per sample and 16 bits.
    out << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2)
        << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(data.size());
    out.writeRawData(data.constData(), data.size());
    return wav;
}

// A full-text paragraph file: one "Paragraphs" element per page (pageNum from 1), one
// "Paragraph" per text; paragraph i of a page has the rect (i, 1, i + 0.5, 2).
QByteArray paragraphXml(const QList<QStringList>& pages) {
    QString xml = "<Extract><FullTextParagraphs>";
    // An empty list leaves FullTextParagraphs without a page, while a page with an empty text
    // still gets its Paragraph element; the worker treats the two differently.
    for (int p = 0; p < pages.size(); ++p) {
        xml += QString("<Paragraphs pageNum=\"%1\">").arg(p + 1);
        for (int i = 0; i < pages[p].size(); ++i)
            xml += QString("<Paragraph><text>%1</text><rect xMin=\"%2\" yMin=\"1\" xMax=\"%3\" "
                           "yMax=\"2\"/></Paragraph>")
                       .arg(pages[p][i].toHtmlEscaped())
                       .arg(i)
                       .arg(i + 0.5);
        xml += "</Paragraphs>";
    }
    return (xml + "</FullTextParagraphs></Extract>").toUtf8();
}

QString spokenText(const FakeRequest& request) {
    return QJsonDocument::fromJson(request.body).object().value("texts").toString();
}

// A player without a device: items "play" until the test ends them. Its list is Qt's own
// playlist, as the program's player has.
class ScriptedPlayer : public QtPlaylistPlayer {
public:
    using QtPlaylistPlayer::QtPlaylistPlayer;

    State state() const override { return m_state; }
    // A fixed length of 1000 puts the end position at exactly 100 percent of the slider.
    qint64 duration() const override { return 1000; }
    qint64 position() const override { return m_position; }
    void setPosition(qint64 position) override { m_position = position; }
    // Starts with the first item when none is current; with an empty list the state stays as it
    // is.
    void play() override {
        if (currentIndex() < 0 && mediaCount() > 0)
            setCurrentIndex(0);
        if (currentIndex() >= 0)
            setState(State::Playing);
    }
    void pause() override { setState(State::Paused); }
    void stop() override { setState(State::Stopped); }

    // The current item ends: the playlist moves on, the player stops after the last item.
    void finishCurrent() {
        // The order matters: the end position is reported while the ended item is still current,
        // then the end of the media, and after that the list moves on. The reset to 0 sends no
        // signal, so the slider still shows 100 afterwards. Past the last item the index becomes
        // -1. Between items the state stays Playing, so Stopped is reported once, at the very end.
        m_position = 1000;
        emit positionChanged(m_position);
        emit mediaStatusChanged(Status::EndOfMedia);
        m_position = 0;
        playlist().next();
        if (currentIndex() < 0)
            setState(State::Stopped);
    }

private:
    void setState(State state) {
        // Reports real changes only, and stores the state before the signal so that a slot calling
        // state() sees the new one.
        if (state == m_state)
            return;
        m_state = state;
        emit stateChanged(state);
    }
    State m_state = State::Stopped;
    qint64 m_position = 0;
};

class ReadAloudTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QSettings().clear();
        QSettings().setValue("Services/speechHost", services.baseUrl());
        QDir(readAloudFolder()).removeRecursively();
        wav = makeWav(200);
        // "bad" paragraphs fail; the others get the WAV.
        services.route("POST", "/tts", [this](const FakeRequest& request) {
            return spokenText(request).contains("bad") ? FakeReply::text("down", 500)
                                                       : FakeReply::text(wav);
        });
        ReadAloudPlayer::setFactory([this](QObject* parent) {
            scripted = new ScriptedPlayer(parent);
            return scripted;
        });
    }
    void TearDown() override {
        // The factory captures this fixture, so it must go before the fixture does; an empty one
        // brings back Qt Multimedia's player.
        ReadAloudPlayer::setFactory({});
        g_strCloudAuth.clear();
    }
    QString writeXml(const QString& name, const QList<QStringList>& pages) {
        const QString path = dir.filePath(name);
        writeFile(path, paragraphXml(pages));
        return path;
    }
    // Starts the window with a runnel stand-in, opens a generated PDF with one line per page and
    // waits until the stand-in's analyses have ended, so that they cannot replace a paragraph
    // file given afterwards. The read-aloud action; its paragraphs come with the file.
    QAction* openAnalysed(AnalysedMainWindow& window, const QString& pdf,
                          const std::vector<std::string>& pages) {
        if (!window.start(dir.filePath("runnel"), "#!/bin/sh\nexit 0\n"))
            return nullptr;
        testsupport::PdfFixture f;
        for (const std::string& text : pages) {
            f.addPage(300, 400);
            f.text(40, 60, 14, text);
        }
        f.save(pdf.toStdString());
        // The spy is set up before the file is opened, so that a quick end of the analysis is not
        // missed.
        QSignalSpy analysed(window->backgroundTask(), &BackGroundTask::SigCreateImageFinished);
        if (window->openFile(pdf) != 1 || !waitUntil([&] { return analysed.size() == 1; }))
            return nullptr;
        return window->findChild<QAction*>("actionReadAloud");
    }
    QStringList spokenTexts() const {
        QStringList texts;
        for (const FakeRequest& request : services.requests())
            texts << spokenText(request);
        return texts;
    }

    QTemporaryDir dir;
    FakeServices services;
    QByteArray wav;
    ScriptedPlayer* scripted = nullptr;
};

// The worker takes one paragraph at a time: changeTextPath posts the first one that has text, and
// startNextParagraph the one after it. Both return with the answer already handled, which is why
// nothing is waited for here.
TEST_F(ReadAloudTest, WorkerPostsEachParagraphAndKeepsItsSpeech) {
    g_strCloudAuth = "token-1"; // never sent to the speech service
    const QString xml = writeXml("p.xml", {{"", "First paragraph."}, {"Second page."}});
    AudioWorker worker;
    QSignalSpy ready(&worker, &AudioWorker::audioReady);
    QSignalSpy finished(&worker, &AudioWorker::finishConversion);
    QSignalSpy noData(&worker, &AudioWorker::noValidData);

    worker.changeTextPath(xml, false, 0);
    ASSERT_EQ(services.requests().size(), 1);
    const FakeRequest request = services.requests().first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/tts");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_TRUE(request.header("cloudAuth").isEmpty());
    EXPECT_EQ(request.body, R"({"texts":"First paragraph."})");

    ASSERT_EQ(ready.size(), 1);
    const auto info = ready[0][0].value<TextforAudioInfo>();
    EXPECT_EQ(info.conversionId, worker.conversionId());
    EXPECT_EQ(info.textPath, xml);
    EXPECT_EQ(info.pageIndex, 0);
    EXPECT_EQ(info.pageNum, 1);
    EXPECT_EQ(info.paragraphIndex, 1) << "the skipped empty paragraph still counts";
    // Rects are scaled by 100: paragraph 1 is written as (1, 1, 1.5, 2) and comes out as (100,
    // 100) to (150, 200).
    EXPECT_EQ(info.rect, QRectF(QPointF(100, 100), QPointF(150, 200)));
    EXPECT_EQ(info.text, "First paragraph.");
    const QString file = ready[0][1].toString();
    EXPECT_EQ(QFileInfo(file).absolutePath(), QFileInfo(readAloudFolder()).absoluteFilePath());
    EXPECT_TRUE(QRegularExpression(R"(^palimo_\{[0-9a-f-]{36}\}\.wav$)")
                    .match(QFileInfo(file).fileName())
                    .hasMatch());
    EXPECT_EQ(readFile(file), wav);

    // The same path again without force is no new conversion.
    const QString id = worker.conversionId();
    worker.changeTextPath(xml, false, 0);
    EXPECT_EQ(worker.conversionId(), id);
    EXPECT_EQ(services.requests().size(), 1);

    worker.startNextParagraph(0, id);
    ASSERT_EQ(ready.size(), 2);
    EXPECT_EQ(ready[1][0].value<TextforAudioInfo>().pageIndex, 1);
    EXPECT_EQ(ready[1][0].value<TextforAudioInfo>().pageNum, 2);
    // An id other than the current one starts nothing: the count stays at two.
    worker.startNextParagraph(1, "another conversion");
    EXPECT_EQ(services.requests().size(), 2);
    EXPECT_TRUE(finished.isEmpty());
    // Nothing is left after the second page, so the conversion is reported as finished, and
    // noValidData stays silent because there was something to read.
    worker.startNextParagraph(1, id);
    EXPECT_EQ(finished.size(), 1);
    EXPECT_TRUE(noData.isEmpty());
}

// Two outcomes are kept apart: a file with pages but nothing left to say just finishes, while one
// that has no page, is not XML or is missing also reports noValidData.
TEST_F(ReadAloudTest, WhereReadingStarts) {
    const struct {
        const char* name;
        QByteArray content;
        int startPage;
        const char* firstText; // null: nothing is spoken
        bool noValidData;
    } cases[] = {
        {"all-empty page skipped", paragraphXml({{"", ""}, {"Page two."}}), 0, "Page two.", false},
        {"from a later page", paragraphXml({{"One."}, {"Two."}, {"Three."}}), 2, "Three.", false},
        {"beyond the last page", paragraphXml({{"One."}, {"Two."}}), 5, nullptr, false},
        {"only empty pages", paragraphXml({{""}, {""}}), 0, nullptr, false},
        {"no pages at all", paragraphXml({}), 0, nullptr, true},
        {"not XML", "this is not xml", 0, nullptr, true},
        {"missing file", QByteArray(), 0, nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        services.clearRequests();
        const QString path = dir.filePath(QString("start-%1.xml").arg(c.name));
        // Empty content marks the missing file: nothing is written under its path.
        if (!c.content.isEmpty())
            writeFile(path, c.content);
        AudioWorker worker;
        QSignalSpy finished(&worker, &AudioWorker::finishConversion);
        QSignalSpy noData(&worker, &AudioWorker::noValidData);
        worker.changeTextPath(path, true, c.startPage);
        EXPECT_EQ(spokenTexts(), c.firstText ? QStringList{c.firstText} : QStringList());
        // Where something is spoken, the worker has stopped after the first paragraph and waits
        // for startNextParagraph, so it has not finished yet.
        EXPECT_EQ(finished.size(), c.firstText ? 0 : 1);
        EXPECT_EQ(noData.size(), c.noValidData ? 1 : 0);
    }
}

TEST_F(ReadAloudTest, LateAudioOfAnOldConversionIsDropped) {
    const QString oldXml = writeXml("old.xml", {{"old slow paragraph"}});
    const QString newXml = writeXml("new.xml", {{"new paragraph"}});
    // Replaces the route of SetUp. The old text is answered after 500 ms, the new one without a
    // delay.
    services.route("POST", "/tts", [this](const FakeRequest& request) {
        FakeReply reply = FakeReply::text(wav);
        if (spokenText(request).contains("slow"))
            reply.delayMs = 500;
        return reply;
    });
    AudioWorker worker;
    QSignalSpy ready(&worker, &AudioWorker::audioReady);
    // A new document arrives while the old paragraph's request is still waiting.
    QTimer::singleShot(100, &worker, [&] { worker.changeTextPath(newXml, false, 0); });
    // The call waits with events running: at 100 ms the timer starts the new conversion inside
    // that wait, and at 500 ms the old answer arrives for a conversion that is no longer current
    // and is dropped. Both are over when this line returns.
    worker.changeTextPath(oldXml, false, 0);
    EXPECT_EQ(spokenTexts(), (QStringList{"old slow paragraph", "new paragraph"}));
    ASSERT_EQ(ready.size(), 1);
    EXPECT_EQ(ready[0][0].value<TextforAudioInfo>().text, "new paragraph");
}

TEST_F(ReadAloudTest, BarPlaysParagraphsInOrderSkipsFailuresAndHighlights) {
    const QString xml = writeXml("doc.xml", {{"Alpha.", "bad one"}, {"Gamma."}});
    MediaplayerDialog bar;
    ASSERT_NE(scripted, nullptr);
    QSignalSpy highlights(&bar, &MediaplayerDialog::startPlayItem);
    QSignalSpy over(&bar, &MediaplayerDialog::playOver);
    QPushButton* playButton = bar.findChild<QPushButton*>("pb_stoporplay");
    auto* slider = bar.findChild<QSlider*>("slider_playprogress");
    ASSERT_TRUE(playButton && slider);
    EXPECT_TRUE(bar.findChild<QPushButton*>("pb_sound")->isHidden());
    EXPECT_TRUE(playButton->text().isEmpty());
    EXPECT_EQ(bar.size(), QSize(240, 50));

    bar.requestChangeTextPath(xml, 0, "0");
    ASSERT_TRUE(waitUntil([&] { return bar.conversionFinished(); }));
    EXPECT_EQ(spokenTexts(), (QStringList{"Alpha.", "bad one", "Gamma."}));
    EXPECT_EQ(bar.player()->mediaCount(), 2) << "the failed paragraph is skipped";
    EXPECT_EQ(scripted->state(), MediaPlayer::State::Playing);
    EXPECT_EQ(playButton->property("state").toString(), "play");
    EXPECT_FALSE(bar.findChild<QLabel*>("label_playstate")->pixmap(Qt::ReturnByValue).isNull())
        << "the playing animation shows";
    ASSERT_EQ(highlights.size(), 1);
    // Page 1, and the rect of its paragraph 0 times 100. The highlight follows the item being
    // played, not the conversion, which is already through both pages.
    EXPECT_EQ(highlights[0][0].toInt(), 1);
    EXPECT_EQ(highlights[0][1].toRectF(), QRectF(QPointF(0, 100), QPointF(50, 200)));

    scripted->finishCurrent();
    EXPECT_EQ(slider->value(), 100);
    ASSERT_EQ(highlights.size(), 2);
    EXPECT_EQ(highlights[1][0].toInt(), 2);
    EXPECT_TRUE(over.isEmpty());
    scripted->finishCurrent();
    EXPECT_EQ(playButton->property("state").toString(), "stop");
    EXPECT_EQ(over.size(), 1);
    for (const QString& file : QDir(readAloudFolder()).entryList(QDir::Files))
        EXPECT_TRUE(file.endsWith(".wav"));
}

TEST_F(ReadAloudTest, BarControlsPauseResumeRestartAndClose) {
    const QString xml = writeXml("doc.xml", {{"One.", "Two."}});
    MediaplayerDialog bar;
    // Without this the bar would be invisible from the start and the check after closing would
    // prove nothing.
    bar.show();
    QSignalSpy highlights(&bar, &MediaplayerDialog::startPlayItem);
    QSignalSpy closed(&bar, &MediaplayerDialog::requestClose);
    QPushButton* playButton = bar.findChild<QPushButton*>("pb_stoporplay");
    bar.requestChangeTextPath(xml, 0, "0");
    ASSERT_TRUE(waitUntil([&] { return bar.conversionFinished(); }));
    // This count matters later: pausing and resuming with the button must add no highlight, so
    // that the resume through mode 2 makes it two.
    ASSERT_EQ(highlights.size(), 1);

    QTest::mouseClick(playButton, Qt::LeftButton);
    EXPECT_EQ(scripted->state(), MediaPlayer::State::Paused);
    EXPECT_EQ(playButton->property("state").toString(), "pause");
    QTest::mouseClick(playButton, Qt::LeftButton);
    EXPECT_EQ(scripted->state(), MediaPlayer::State::Playing);

    // Closing pauses and hides; mode 2 on the same file resumes the same item and highlights it.
    QTest::mouseClick(bar.findChild<QPushButton*>("pb_close"), Qt::LeftButton);
    EXPECT_FALSE(bar.isVisible());
    EXPECT_EQ(closed.size(), 1);
    EXPECT_EQ(scripted->state(), MediaPlayer::State::Paused);
    bar.requestChangeTextPath(xml, 2, "0");
    EXPECT_EQ(scripted->state(), MediaPlayer::State::Playing);
    ASSERT_EQ(highlights.size(), 2);
    EXPECT_EQ(highlights[1], highlights[0]);
    spin(100);
    EXPECT_EQ(services.requests().size(), 2) << "resuming converts nothing again";

    // Mode 0 (or another file) starts over: playlist, map and slider reset.
    bar.findChild<QSlider*>("slider_playprogress")->setValue(40);
    const QString other = writeXml("other.xml", {{"Other."}});
    // Mode 2 resumes when the path is the current one; with another path it starts over all the
    // same.
    bar.requestChangeTextPath(other, 2, "0");
    // The slider was moved to 40 just before, so 0 shows that the reset took place.
    EXPECT_EQ(bar.findChild<QSlider*>("slider_playprogress")->value(), 0);
    EXPECT_EQ(bar.currentTextPath(), other);
    ASSERT_TRUE(waitUntil([&] { return bar.conversionFinished(); }));
    EXPECT_EQ(bar.player()->mediaCount(), 1);
    EXPECT_EQ(bar.queuedParagraphs(), 1);
    EXPECT_EQ(spokenTexts().last(), "Other.");
}

TEST_F(ReadAloudTest, QtMultimediaPlaysAGeneratedWavToItsEnd) {
    // An empty factory gives the bar the Qt Multimedia player; it has to be set before the bar is
    // built.
    ReadAloudPlayer::setFactory({});
    const QString file = dir.filePath("tone.wav");
    writeFile(file, makeWav(300));
    MediaplayerDialog bar;
    QSignalSpy errors(bar.player(), &MediaPlayer::errorOccurred);
    QSignalSpy states(bar.player(), &MediaPlayer::stateChanged);
    QSignalSpy highlights(&bar, &MediaplayerDialog::startPlayItem);
    TextforAudioInfo info;
    // An id that no conversion has: should the bar ask for a next paragraph with it, the worker
    // ignores the call.
    info.conversionId = "not the worker's";
    info.pageNum = 3;
    info.rect = QRectF(1, 2, 3, 4);
    bar.addMedia(info, file);
    // The player is also stopped before it starts, so the state alone would end the wait too
    // early: two changes, to Playing and back, must have come. An error ends the wait at once.
    const bool ended = waitUntil([&] {
        return !errors.isEmpty() ||
               (states.size() >= 2 && bar.player()->state() == MediaPlayer::State::Stopped);
    });
    // A machine without a multimedia backend skips the test; another error fails it below.
    if (!errors.isEmpty() &&
        errors[0][0].value<MediaPlayer::Error>() == MediaPlayer::Error::ServiceMissing)
        GTEST_SKIP() << "no multimedia backend here";
    ASSERT_TRUE(ended);
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(states.first()[0].value<MediaPlayer::State>(), MediaPlayer::State::Playing);
    EXPECT_EQ(bar.findChild<QSlider*>("slider_playprogress")->value(), 100);
    ASSERT_EQ(highlights.size(), 1);
    EXPECT_EQ(highlights[0][0].toInt(), 3);
}

// The player's reports that change nothing reach the debug log, each in its own words.
QStringList g_logged;
// A message handler is a plain function and can capture nothing, hence the global list, which the
// test clears before use.
void keepMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
    g_logged << message;
}

TEST_F(ReadAloudTest, PlayerReportsReachTheLog) {
    MediaplayerDialog bar;
    g_logged.clear();
    // Installed after the bar is built, so that its construction adds no lines, and taken out
    // before the checks, so that their output goes the usual way.
    const QtMessageHandler previous = qInstallMessageHandler(keepMessage);
    emit scripted->currentMediaChanged();
    emit scripted->audioAvailableChanged(true);
    emit scripted->audioAvailableChanged(false);
    emit scripted->audioRoleChanged(QStringLiteral("Music"));
    emit scripted->errorOccurred(MediaPlayer::Error::Format);
    qInstallMessageHandler(previous);

    QStringList expected{"currentMediaChanged change", "Audio is now available.",
                         "Audio is no longer available."};
    // qDebug puts quotes round a QString but not round a literal, so this line and the next are
    // expected with quotes.
    expected << "\"Audio role changed: Music\"";
    expected << "\"Error occurred: Format error: Unsupported media format.\"";
    EXPECT_EQ(g_logged, expected);
}

// The ribbon's action in the running main window, with the stand-in and the scripted player.
TEST_F(ReadAloudTest, ReadAloudActionInTheMainWindow) {
    // The first three presses switch reading on, off and on again. Switching off pauses the player
    // and does not stop it, so the playlist survives and nothing is converted twice.
    AnalysedMainWindow window;
    const QString pdf = dir.filePath("paper.pdf");
    QAction* action = openAnalysed(window, pdf, {"First page", "Second page"});
    ASSERT_NE(action, nullptr);
    auto* child = qobject_cast<MdiChild*>(window->findMdiChild(pdf)->widget());
    ASSERT_NE(child, nullptr);
    spin(100);
    EXPECT_FALSE(action->isEnabled()) << "no paragraph file yet";

    const QString xml = writeXml("datas.xml", {{"First page text."}, {"Second page text."}});
    emit window->backgroundTask()->SigCommonDatasFinished(dir.path(), xml, pdf);
    ASSERT_TRUE(waitUntil([&] { return action->isEnabled(); }));
    PageRender* view = child->getPageRender(0);

    // On
    ASSERT_TRUE(testsupport::pressRibbonButton(*window.operator->(), action));
    MediaplayerDialog* bar = window->mediaplayerDialog();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(action->property("relationNo").toInt(), 2);
    ASSERT_TRUE(waitUntil([&] { return bar->conversionFinished(); }));
    EXPECT_EQ(spokenTexts(), (QStringList{"First page text.", "Second page text."}));
    ASSERT_TRUE(view->regionHighlight() && !view->regionHighlight()->hidden());
    EXPECT_EQ(view->regionHighlight()->rect(), QRect(0, 100, 50, 100));
    EXPECT_EQ(view->currentPage(), 1);
    // The view's page follows the playback, so it turns when the first item ends and not when the
    // conversion gets there.
    scripted->finishCurrent();
    EXPECT_EQ(view->currentPage(), 2) << "the second paragraph's page is shown";

    // Off
    ASSERT_TRUE(testsupport::pressRibbonButton(*window.operator->(), action));
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(view->regionHighlight()->hidden());
    EXPECT_FALSE(action->isChecked());
    EXPECT_EQ(scripted->state(), MediaPlayer::State::Paused);

    // On again: resumes the same paragraph
    ASSERT_TRUE(testsupport::pressRibbonButton(*window.operator->(), action));
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(scripted->state(), MediaPlayer::State::Playing);
    EXPECT_FALSE(view->regionHighlight()->hidden());
    EXPECT_EQ(services.requests().size(), 2);

    // The bar's own close button unchecks the action and clears the highlight.
    QTest::mouseClick(bar->findChild<QPushButton*>("pb_close"), Qt::LeftButton);
    EXPECT_FALSE(action->isChecked());
    EXPECT_TRUE(view->regionHighlight()->hidden());

    // A paragraph file without pages: the bar closes with the warning.
    const QString empty = writeXml("empty.xml", {});
    emit window->backgroundTask()->SigCommonDatasFinished(dir.path(), empty, pdf);
    // The press has to wait until the view has taken over the new file, or the old one could still
    // be read.
    ASSERT_TRUE(waitUntil([&] { return view->getExtractXmlFile() == empty; }));
    ASSERT_TRUE(testsupport::pressRibbonButton(*window.operator->(), action));
    ASSERT_TRUE(waitUntil([&] { return !bar->isVisible(); }));
    EXPECT_EQ(Toast::instance().dialog()->text()->text(), "资源问题！");
    EXPECT_FALSE(action->isChecked());
}

// Without an address for the speech service, or with one nobody answers at, the action says
// that the service cannot be reached and the bar does not stay pretending to play.
TEST_F(ReadAloudTest, ReadAloudTellsWhenTheSpeechServiceCannotBeReached) {
    AnalysedMainWindow window;
    const QString pdf = dir.filePath("quiet.pdf");
    QAction* action = openAnalysed(window, pdf, {"Only page"});
    ASSERT_NE(action, nullptr);
    const QString xml = writeXml("quiet.xml", {{"First words."}, {"Second words."}});
    emit window->backgroundTask()->SigCommonDatasFinished(dir.path(), xml, pdf);
    ASSERT_TRUE(waitUntil([&] { return action->isEnabled(); }));

    QTcpServer closed; // a port that was free a moment ago: connections are refused
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    // The port is read before the server closes, as a closed one reports 0.
    const QString refused = QString("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    const struct {
        const char* name;
        QString host;
    } cases[] = {{"no address", QString()}, {"nobody answers", refused}};
    // The host changes while the window is running, so the setting has to be read anew after each
    // press.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.host.isEmpty())
            QSettings().remove("Services/speechHost");
        else
            QSettings().setValue("Services/speechHost", c.host);
        // Both cases end in the same message; without clearing it, the second would be satisfied
        // by the first one's text.
        Toast::instance().dialog()->text()->clear();
        ASSERT_TRUE(testsupport::pressRibbonButton(*window.operator->(), action));
        ASSERT_TRUE(waitUntil([&] {
            return Toast::instance().dialog()->text()->text() == "网络连接失败，请检查您的网络！";
        }));
        MediaplayerDialog* bar = window->mediaplayerDialog();
        // The bar may not have been built at all, which is as good here as a hidden one.
        EXPECT_TRUE(!bar || !bar->isVisible());
        EXPECT_FALSE(action->isChecked());
    }
    EXPECT_TRUE(services.requests().isEmpty());
}

} // namespace
