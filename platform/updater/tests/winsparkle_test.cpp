// The update layer end to end against the services stand-in: checks with and without user
// interface, the skip choice through the configuration callbacks, and installing with a valid
// and with a corrupted download.
#include "testkeys.h"
#include "winsparkle.h"

#include "eventwait.h"
#include "fakeservices.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// One pair serves all the tests here: SetUp registers its public half and the tests sign with the
// private one.
const TestKeyPair& key() {
    static const TestKeyPair pair = makeDsaKeyPair();
    return pair;
}

// The configuration store the callbacks reach.
QMap<QString, QString>& store() {
    // Static because the callbacks are plain functions that ignore their user data. It outlives a
    // single test, so SetUp clears it.
    static QMap<QString, QString> values;
    return values;
}

// Returns the bytes written, terminator included, or 0 when the value is absent or does not fit.
// len counts char16_t units: "9.8.0" needs 6 of them and returns 12.
int readValue(const char* name, char16_t* buf, size_t len, void*) {
    const auto it = store().constFind(QString::fromLatin1(name));
    if (it == store().constEnd())
        return 0;
    const std::u16string text = it->toStdU16String();
    if (text.size() + 1 > len)
        return 0;
    std::copy(text.c_str(), text.c_str() + text.size() + 1, buf);
    return int(2 * (text.size() + 1));
}
void writeValue(const char* name, const char16_t* value, void*) {
    store().insert(QString::fromLatin1(name), QString::fromUtf16(value));
}
void deleteValue(const char* name, void*) { store().remove(QString::fromLatin1(name)); }

// The values go into the XML unescaped, so they must not contain quotes, "<" or "&". The
// three-argument arg fills the places in one pass, so a percent sign within an address is not
// taken for a place.
QByteArray feed(const QString& version, const QString& url, const QByteArray& signature) {
    return QStringLiteral(R"(<?xml version="1.0"?><rss xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle"><channel><item>
<enclosure url="%1" sparkle:version="%2" sparkle:dsaSignature="%3"/></item></channel></rss>)")
        .arg(url, version, QString::fromLatin1(signature))
        .toUtf8();
}

class UpdaterLayer : public ::testing::Test {
protected:
    // Everything is configured before win_sparkle_init. The details name 9.7.0.26013 as the
    // running version, the mark against which the tests' feeds count as newer or not.
    void SetUp() override {
        ASSERT_TRUE(services.isListening());
        ASSERT_TRUE(downloads.isValid());
        store().clear();
        win_sparkle_set_appcast_url((services.baseUrl() + "/appcast.xml").toUtf8().constData());
        win_sparkle_set_app_details(u"example.org", u"palimo", u"9.7.0.26013");
        ASSERT_EQ(win_sparkle_set_dsa_pub_pem(key().publicPem.constData()), 1);
        // Automatic checks are off, so the requests a test counts come from its own calls.
        win_sparkle_set_automatic_check_for_updates(0);
        win_sparkle_config_methods_t methods{readValue, writeValue, deleteValue, nullptr};
        win_sparkle_set_config_methods(&methods);
        updater::setDownloadFolder(downloads.path());
        updater::setDialogOwner(&owner);
        // Takes the place of showing a dialog: it notes the object name and answers at once from
        // the queue. With no answer queued the dialog counts as rejected, so notices need none.
        updater::setDialogRunner([this](QDialog* dialog) {
            shown << dialog->objectName();
            // Once false it stays false, so one check at the end of a test covers the dialogs
            // before it.
            owned = owned && dialog->parentWidget() == &owner;
            return answers.isEmpty() ? int(QDialog::Rejected) : answers.takeFirst();
        });
        // Notes the path in place of starting the file.
        updater::setInstallerLauncher([this](const QString& path) { launched << path; });
        win_sparkle_init();
    }
    void TearDown() override {
        // The layer is shut down first, while its hooks still stand. They refer to this fixture
        // and its owner window, so they are then emptied before the members are destroyed.
        win_sparkle_cleanup();
        updater::setDialogRunner({});
        updater::setDialogOwner(nullptr);
        updater::setInstallerLauncher({});
        updater::setDownloadFolder(QString());
        win_sparkle_set_config_methods(nullptr);
    }

    // Serves only the feed. The download address it names needs a route of its own when a test
    // expects a transfer.
    void serveFeed(const QString& version, const QByteArray& signature = QByteArray()) {
        services.route("GET", "/appcast.xml",
                       FakeReply::text(feed(version, services.baseUrl() + "/files/palimo-setup.run",
                                            signature)));
    }
    // Runs a check and waits until it (and any download) has ended.
    void runCheck(bool withUi) {
        // The request log grows over the whole test, so the wait is for one more than before.
        const int before = services.requests().size();
        withUi ? win_sparkle_check_update_with_ui() : win_sparkle_check_update_without_ui();
        // The request is awaited first, so that the idle test below cannot be met before the check
        // has gone out. A failed assertion here leaves only this helper; the test itself goes on.
        ASSERT_TRUE(services.waitForRequests(before + 1));
        ASSERT_TRUE(testsupport::waitFor([] { return !updater::checkInProgress(); }));
    }
    // Looks exactly one folder deep, where downloads land, and gives "folder/name". A file lying
    // directly in the download folder is not listed.
    QStringList downloadedFiles() const {
        QStringList files;
        for (const QString& sub : QDir(downloads.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            for (const QString& f : QDir(downloads.filePath(sub)).entryList(QDir::Files))
                files << sub + "/" + f;
        return files;
    }

    // The layer's download window while it shows, else null.
    static QDialog* downloadWindow() {
        // The visibility test matters: a window that is closed but not yet deleted still stands
        // among the top-level widgets.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "updaterDownload" && w->isVisible())
                return qobject_cast<QDialog*>(w);
        return nullptr;
    }

    FakeServices services;
    QTemporaryDir downloads;
    QWidget owner;     // the program's window
    bool owned = true; // every dialog shown belonged to the owner
    // Object names from the dialog runner, in order. The progress window does not pass through the
    // runner and so is looked up with downloadWindow.
    QStringList shown;
    // Used from the front, one per dialog; a test queues them before the check that asks.
    QList<int> answers;
    QStringList launched;
};

} // namespace

TEST_F(UpdaterLayer, ACheckWithInterfaceSaysWhatItFound) {
    // The same version as the running one, so there is nothing to offer.
    serveFeed("9.7.0.26013");
    runCheck(true);
    EXPECT_EQ(shown, QStringList{"updaterNoUpdate"});

    // Numbers compare as numbers: 9.10.0 is newer. Later changes nothing.
    shown.clear();
    serveFeed("9.10.0");
    // Queued ahead of the check, because the dialog is answered while runCheck still waits.
    answers << updater::RemindLater;
    runCheck(true);
    EXPECT_EQ(shown, QStringList{"updaterNewVersion"});
    EXPECT_FALSE(store().contains("SkipThisVersion"));

    // The appcast cannot be had: a failure notice, and nothing at all without interface.
    shown.clear();
    services.route("GET", "/appcast.xml", FakeReply::text("gone", 404));
    runCheck(true);
    EXPECT_EQ(shown, QStringList{"updaterError"});
    shown.clear();
    runCheck(false);
    EXPECT_TRUE(shown.isEmpty());
    // Covers the whole test: nothing above may have started an installer.
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_TRUE(owned) << "a dialog stood alone, away from the program's window";
}

TEST_F(UpdaterLayer, AQuietCheckOffersOnlyANewerVersionNotSkipped) {
    serveFeed("9.7.0.26013");
    runCheck(false);
    EXPECT_TRUE(shown.isEmpty());

    serveFeed("9.8.0");
    answers << updater::SkipThisVersion;
    runCheck(false);
    EXPECT_EQ(shown, QStringList{"updaterNewVersion"});
    // The skip choice reached the store through writeValue, and the next quiet check can read it
    // back through readValue.
    EXPECT_EQ(store().value("SkipThisVersion"), "9.8.0");

    // The skipped version stays quiet; a check the user asks for still shows it.
    shown.clear();
    runCheck(false);
    EXPECT_TRUE(shown.isEmpty());
    // No answer is queued, so this dialog is rejected and the stored choice stays.
    runCheck(true);
    EXPECT_EQ(shown, QStringList{"updaterNewVersion"});
}

TEST_F(UpdaterLayer, InstallStartsOnlyAVerifiedDownload) {
    const QByteArray installer = QByteArray(200000, 'i') + "the real installer";
    // The signature is made over the exact bytes that the route below serves.
    serveFeed("9.8.0", signForAppcast(key(), installer));
    services.route("GET", "/files/palimo-setup.run", FakeReply::text(installer));
    answers << updater::InstallUpdate;
    runCheck(false);
    ASSERT_TRUE(testsupport::waitFor([this] { return !launched.isEmpty(); }));
    ASSERT_EQ(launched.size(), 1);
    EXPECT_TRUE(launched[0].startsWith(downloads.path() + "/update-"));
    EXPECT_TRUE(launched[0].endsWith("/palimo-setup.run"));
    QFile file(launched[0]);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // What gets launched is the complete file, byte for byte.
    EXPECT_EQ(file.readAll(), installer);
    // Its folder is the owner's alone.
    const QFileInfo folder(QFileInfo(launched[0]).absolutePath());
    EXPECT_EQ(folder.permissions() & (QFile::ReadOther | QFile::ReadGroup | QFile::WriteOther |
                                      QFile::WriteGroup | QFile::ExeOther | QFile::ExeGroup),
              0);
    EXPECT_EQ(shown, QStringList{"updaterNewVersion"});
    EXPECT_EQ(downloadWindow(), nullptr) << "the progress window goes with the download";

    // The same signature over a corrupted download: removed, reported, nothing started.
    launched.clear();
    shown.clear();
    // Removes the first download, so that the folder checks at the end speak of the second alone.
    // This deletes the temporary folder itself too, hence the mkpath.
    QDir(downloads.path()).removeRecursively();
    QDir().mkpath(downloads.path());
    QByteArray corrupted = installer;
    // One byte differs and the length stays the same, so a size check could not tell them apart.
    // The feed's route is untouched and still carries the signature of the good bytes.
    corrupted[1000] = 'X';
    services.route("GET", "/files/palimo-setup.run", FakeReply::text(corrupted));
    answers << updater::InstallUpdate;
    runCheck(true);
    // The second dialog is the report that follows the refused download; its answer comes from the
    // empty queue.
    ASSERT_TRUE(testsupport::waitFor([this] { return shown.size() == 2; }));
    EXPECT_EQ(shown, (QStringList{"updaterNewVersion", "updaterBadSignature"}));
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_TRUE(downloadedFiles().isEmpty());
    // The folder made for the download has to go as well, not just the file in it.
    EXPECT_TRUE(QDir(downloads.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(UpdaterLayer, NoAddressNoKeyOrAnUnsafeDownloadInstallNothing) {
    // No appcast address: the user hears why; a quiet check sends nothing.
    win_sparkle_set_appcast_url("");
    // Called directly, since runCheck would wait for a request that must not come. The quiet call
    // goes first, and the single notice expected below belongs to the second.
    win_sparkle_check_update_without_ui();
    win_sparkle_check_update_with_ui();
    EXPECT_EQ(shown, QStringList{"updaterError"});
    EXPECT_TRUE(services.requests().isEmpty());

    // A plain-http download on a host that is not loopback is never fetched.
    shown.clear();
    win_sparkle_set_appcast_url((services.baseUrl() + "/appcast.xml").toUtf8().constData());
    services.route("GET", "/appcast.xml",
                   FakeReply::text(feed("9.8.0", "http://updates.example.org/setup.run", "AA==")));
    // The user agrees to install, so the error that follows comes from the layer's refusal and not
    // from a declined offer.
    answers << updater::InstallUpdate;
    runCheck(true);
    EXPECT_EQ(shown, (QStringList{"updaterNewVersion", "updaterError"}));

    // Without a public key nothing is downloaded.
    shown.clear();
    // SetUp had set a valid key. The test expects the refused text to leave no key in force, as
    // the download would otherwise begin.
    EXPECT_EQ(win_sparkle_set_dsa_pub_pem("not a key"), 0);
    serveFeed("9.8.0", "AA==");
    answers << updater::InstallUpdate;
    runCheck(true);
    EXPECT_EQ(shown, (QStringList{"updaterNewVersion", "updaterError"}));
    // The log spans the whole test; a request for the installer's path would show here.
    for (const FakeRequest& request : services.requests())
        EXPECT_EQ(request.path, "/appcast.xml");
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_TRUE(downloadedFiles().isEmpty());
}

TEST_F(UpdaterLayer, TheDownloadShowsItsProgressAndCancelDeletesThePartialFile) {
    // 102400 bytes, which makes the amounts and the bar value below come out even.
    const QByteArray installer(100 * 1024, 'i');
    serveFeed("9.8.0", signForAppcast(key(), installer));
    // The body is sent piece by piece under the test's control. The length header makes the total
    // known, so the window shows a measured bar from the first progress report.
    FakeReply stream = FakeReply::stream();
    stream.headers << qMakePair(QByteArray("Content-Length"), QByteArray::number(installer.size()));
    services.route("GET", "/files/palimo-setup.run", stream);
    answers << updater::InstallUpdate;
    // Not runCheck, which would wait for the end of a download that is held open here.
    win_sparkle_check_update_with_ui();
    ASSERT_TRUE(testsupport::waitFor([] { return downloadWindow() != nullptr; }));
    QDialog* window = downloadWindow();
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->parentWidget(), &owner);
    EXPECT_EQ(window->windowTitle(), "软件更新");
    EXPECT_EQ(window->findChild<QLabel*>("updaterDownloadHeading")->text(), "正在下载 palimo 9.8.0 …");

    // Data can only be written once the transfer has reached the server.
    ASSERT_TRUE(testsupport::waitFor([this] { return services.openStreams() == 1; }));
    services.writeStream(installer.left(40 * 1024));
    auto* text = window->findChild<QLabel*>("updaterDownloadText");
    ASSERT_TRUE(
        testsupport::waitFor([text] { return text->text() == "已下载 40.0 KB / 100.0 KB"; }))
        << text->text().toStdString();
    // 40960 * 1000 / 102400 = 400 of the bar's 1000 steps.
    EXPECT_EQ(window->findChild<QProgressBar*>("updaterDownloadBar")->value(), 400);
    ASSERT_TRUE(testsupport::waitFor(
        [this] {
            // The bytes reach the disk while the transfer runs, so there is a real partial file
            // for the cancel to delete.
            const QStringList files = downloadedFiles();
            return files.size() == 1 &&
                   QFileInfo(downloads.filePath(files[0])).size() == 40 * 1024;
        }));
    // A running download counts as part of the check.
    EXPECT_TRUE(updater::checkInProgress());

    // Cancel: the transfer ends, the partial file and its folder go, nothing is reported.
    QTest::mouseClick(window->findChild<QPushButton*>("updaterDownloadCancel"), Qt::LeftButton);
    // Asserted right after the click without waiting: the window, the check and the folder have to
    // be gone when the click returns.
    EXPECT_EQ(downloadWindow(), nullptr);
    EXPECT_FALSE(updater::checkInProgress());
    EXPECT_TRUE(QDir(downloads.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    // The rest of the body arrives after the cancel. The short wait gives a late dialog or launch
    // time to show up before the checks that expect none.
    services.writeStream(installer.mid(40 * 1024));
    services.endStream();
    QTest::qWait(200);
    EXPECT_EQ(shown, QStringList{"updaterNewVersion"});
    EXPECT_TRUE(launched.isEmpty());

    // A new check may run again, and the window's own close button cancels as well.
    answers << updater::InstallUpdate;
    // The stream route still stands and no data is written this time, so the window stays open
    // until it is closed.
    win_sparkle_check_update_with_ui();
    ASSERT_TRUE(testsupport::waitFor([] { return downloadWindow() != nullptr; }));
    // Closing a visible QDialog goes through reject, the same path as the button.
    downloadWindow()->close();
    EXPECT_EQ(downloadWindow(), nullptr);
    EXPECT_FALSE(updater::checkInProgress());
    ASSERT_TRUE(testsupport::waitFor([this] { return downloadedFiles().isEmpty(); }));
    EXPECT_TRUE(launched.isEmpty());
}
