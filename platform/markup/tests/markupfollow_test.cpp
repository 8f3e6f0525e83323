// Reading a file while it is written: the reader takes what is written and waits for the rest.
#include "markup.h"
#include "markupfile.h"
#include "markupfollow.h"
#include "markupstream.h"
#include "streampages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string pageText(int n) {
    return "<Page pageNum=\"" + std::to_string(n) + "\"><text t=\"a > b\"/></Page>\n";
}

} // namespace

// A reader gets the first page while the writer still waits for it to, then the rest in
// pieces that end inside tags; it reads what the finished file holds, and so does a reader
// that starts when the file is already renamed into place.
TEST(MarkupFollow, ReadersTakeTheFileAsItIsWritten) {
    const std::string path = testing::TempDir() + "markupfollow.xml";
    std::remove(path.c_str());
    MarkupFollow follow;
    std::promise<void> firstRead;
    std::future<void> firstReadSeen = firstRead.get_future();
    std::thread writer([&] {
        {
            MarkupFile file(path, &follow);
            file.append("<Pages>\n" + pageText(1));
            firstReadSeen.wait(); // the reader has page 1 of an unfinished file
            std::string rest;
            for (int n = 2; n <= 40; ++n)
                rest += pageText(n);
            rest += "</Pages>\n";
            for (size_t at = 0; at < rest.size(); at += 13)
                file.append(rest.substr(at, 13));
            file.commit();
        }
        follow.finish();
    });
    MarkupStream early(follow, "Page");
    CMarkup page;
    ASSERT_TRUE(early.next(page));
    std::vector<std::string> pages{page.GetDoc()};
    firstRead.set_value();
    for (const std::string& p : readPages(early))
        pages.push_back(p);
    writer.join();
    EXPECT_TRUE(early.finished());
    EXPECT_FALSE(early.failed());

    MarkupStream whole(path, "Page");
    const std::vector<std::string> expected = readPages(whole);
    EXPECT_EQ(expected.size(), 40u);
    EXPECT_EQ(pages, expected);
    MarkupStream late(follow, "Page");
    EXPECT_EQ(readPages(late), expected);
    std::remove(path.c_str());
}

// A writer that stops short, or never writes, ends its readers as a cut-off or missing file.
TEST(MarkupFollow, AnUnfinishedOrMissingFileFails) {
    const std::string path = testing::TempDir() + "markupfollow-short.xml";
    {
        MarkupFollow follow;
        std::thread writer([&] {
            {
                MarkupFile file(path, &follow);
                file.append("<Pages>\n" + pageText(1) + "<Page pageNum=\"2\">");
            } // not committed: nothing is left at path
            follow.finish();
        });
        MarkupStream stream(follow, "Page");
        EXPECT_EQ(readPages(stream).size(), 1u);
        writer.join();
        EXPECT_TRUE(stream.failed());
        EXPECT_FALSE(stream.finished());
    }
    MarkupFollow none;
    none.finish();
    MarkupStream stream(none, "Page");
    EXPECT_TRUE(stream.failed());
}
