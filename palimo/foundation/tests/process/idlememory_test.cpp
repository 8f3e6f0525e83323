// Free memory the allocator keeps goes back to the system after a quiet spell, and input
// postpones it.
#include "eventwait.h"
#include "foundation/process/idlememory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

long residentKiB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toLong() * 4;
}

// 32 MiB freed in blocks of 64 KiB, each between two that stay: the blocks cannot merge with
// each other or with the top of the heap, so they stay resident until given back. Returns the
// blocks that stay.
std::vector<std::unique_ptr<char[]>> keepFreedMemory() {
    constexpr int kBlock = 64 << 10;
    std::vector<std::unique_ptr<char[]>> blocks;
    for (int i = 0; i < 1024; ++i) {
        blocks.push_back(std::make_unique<char[]>(kBlock));
        std::fill_n(blocks.back().get(), kBlock, char(i | 1));
    }
    std::vector<std::unique_ptr<char[]>> kept;
    for (int i = 0; i < 1024; ++i)
        if (i % 2)
            kept.push_back(std::move(blocks[i]));
    return kept;
}

} // namespace

TEST(IdleMemory, FreedMemoryGoesBackAfterAQuietSpellThatInputPostpones) {
    QLineEdit field;
    field.show();
    const auto kept = keepFreedMemory();
    const long before = residentKiB();
    constexpr int kQuietMs = 400;
    IdleMemory* idle = IdleMemory::install(qApp, kQuietMs, 50);
    QSignalSpy given(idle, &IdleMemory::givenBack);
    QElapsedTimer sinceKey;
    QTest::keyClick(&field, Qt::Key_A);
    sinceKey.start();
    ASSERT_TRUE(testsupport::waitForSignals(given));
    EXPECT_GE(sinceKey.elapsed(), kQuietMs * 9 / 10) << "a key press starts the quiet spell over";
    EXPECT_LT(residentKiB(), before - 16 * 1024) << "before " << before << " KiB";
    delete idle;
}
