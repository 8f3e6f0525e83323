/*
 * Checks that messages delivered while a MessageGate is closed are held, then sent as
 * messageAvailable signals in arrival order when it opens, and that later messages go straight
 * through.
 */
#include "shell/start/messagegate.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(MessageGate, HoldsEarlyMessagesAndReleasesThemOnceInArrivalOrder) {
    MessageGate gate;
    QSignalSpy spy(&gate, &MessageGate::messageAvailable);
    gate.deliver(QStringLiteral("/a.pdf"));
    gate.deliver(QString());
    gate.deliver(QStringLiteral("activePreApp"));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(gate.isOpen());

    gate.open();
    // A second open must not send the three held messages again.
    gate.open();
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy[0][0].toString(), QStringLiteral("/a.pdf"));
    EXPECT_EQ(spy[1][0].toString(), QString()); // an empty message stays an empty text
    EXPECT_EQ(spy[2][0].toString(), QStringLiteral("activePreApp"));

    gate.deliver(QStringLiteral("/b.pdf"));
    ASSERT_EQ(spy.count(), 4);
    EXPECT_EQ(spy[3][0].toString(), QStringLiteral("/b.pdf"));
}
