#include "shell/start/startupwarmup.h"

#include <QBuffer>
#include <QImage>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

// The warm-up ends whether or not the application gets ready (a second instance never does),
// leaves no connection of its own, and what it loaded on its thread serves the GUI thread.
TEST(StartupWarmup, EndsWithOrWithoutTheApplicationAndItsLoadsServeTheGuiThread) {
    for (const bool ready : {false, true}) {
        SCOPED_TRACE(ready ? "ready" : "never ready");
        {
            StartupWarmup warmup;
            if (ready)
                warmup.applicationReady();
        }
        EXPECT_FALSE(QSqlDatabase::connectionNames().contains(QStringLiteral("startup-warmup")));
    }

    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("gui"));
        db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec(QStringLiteral("SELECT 6 * 7")));
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toInt(), 42);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("gui"));

    QImage picture(3, 2, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer out(&png);
    ASSERT_TRUE(picture.save(&out, "PNG"));
    EXPECT_EQ(QImage::fromData(png).pixelColor(2, 1), QColor(Qt::red));
}
