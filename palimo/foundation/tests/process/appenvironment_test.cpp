/*
 * Checks the fixed addresses and the application folder held by the one shared AppEnvironment
 * object. The folder is kept as bytes with a length limit, and a value set in one test stays in
 * the object afterwards.
 */
#include "foundation/process/appenvironment.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(AppEnvironment, FixedLocations) {
    AppEnvironment& environment = AppEnvironment::instance();
    EXPECT_EQ(&environment, &AppEnvironment::instance());
    EXPECT_EQ(environment.startPageUrl(), "file:///spec/html/html/start/index.html");
    EXPECT_EQ(environment.htmlRootUrl(), "file:///spec/html/html/");
    EXPECT_TRUE(environment.startPageUrl().startsWith(environment.htmlRootUrl()));
    EXPECT_FALSE(environment.useLocalHtml());
    EXPECT_EQ(environment.notesDir(), QDir::homePath() + "/palimo/notes");
}

TEST(AppEnvironment, ApplicationFolderIsCutAtACharacterBoundary) {
    AppEnvironment& environment = AppEnvironment::instance();
    environment.setAppDir("/opt/palimo");
    EXPECT_EQ(environment.appDir(), "/opt/palimo");
    // A null pointer is ignored and the earlier folder stays.
    environment.setAppDir(nullptr);
    EXPECT_EQ(environment.appDir(), "/opt/palimo");

    const QByteArray longFolder = "/" + QString(300, QChar(0x4E2D)).toUtf8(); // 901 bytes
    environment.setAppDir(longFolder.constData());
    const QByteArray stored = environment.appDir();
    EXPECT_LE(stored.size(), 511);
    // The slash takes one byte, which leaves 510 for three-byte characters: 510 % 3 is 0, so 170
    // characters fit and 511 bytes are stored.
    EXPECT_EQ(stored.size(), 511 - (510 % 3)); // whole three-byte characters only
    // A character cut in half would decode to a replacement character and encode back to other
    // bytes.
    EXPECT_EQ(QString::fromUtf8(stored).toUtf8(), stored);
}
