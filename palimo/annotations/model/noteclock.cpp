/*
 * Produces the date text and the random id that the NoteObject constructor gives each new
 * annotation.
 */
#include "annotations/model/noteclock.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <random>

std::string noteClockText()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    std::tm local{};
    gmtime_r(&now, &utc);
    localtime_r(&now, &local);
    char clock[32];
    std::strftime(clock, sizeof clock, "%F %T", &utc);
    // glibc prints %z of a UTC breakdown as +0000; the local offset is what the form wants.
    const long offset = local.tm_gmtoff;
    // The sign is printed separately, so the split works on the absolute value: -12600 seconds
    // become 210 minutes and print as -0330.
    const long minutes = std::labs(offset) / 60;
    char text[48];
    std::snprintf(text, sizeof text, "%s %c%02ld%02ld", clock, offset < 0 ? '-' : '+',
                  minutes / 60, minutes % 60);
    return text;
}

std::string randomNoteId(int n)
{
    static std::mutex mutex;
    static std::mt19937 generator{std::random_device{}()};
    std::lock_guard<std::mutex> lock(mutex);
    std::string id;
    for (int i = 0; i < n; ++i) {
        // The 64-bit type keeps the product from overflowing; a 32-bit draw scales to 0 to 24,
        // hence 'A' to 'Y'.
        const std::uint64_t r = generator();
        id += char('A' + (r * 25) / 4294967296ull);
    }
    return id;
}
