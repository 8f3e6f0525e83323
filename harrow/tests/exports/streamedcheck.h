// The aux reading of a text-line file read a page at a time against the same file loaded whole:
// the results and the return codes must be the same; fed its pages as the layout step writes
// them, the result is the same when it is done there.
// Shared by the extraction tests.
#pragma once

#include "harrow.h"
#include "markup.h"
#include "textlinexml.h"

#include <gtest/gtest.h>

#include <string>

// The pages of the file at path (when it loads) fed to the aux reading as the layout step plays
// them: done, it gives expected; not done, it leaves its result untouched.
inline void expectFedMatches(const std::string& path, const CMarkup& expected) {
    CMarkup pages;
    pages.Load(path);
    MarkupSink* feed = HarrowAuxReadingFeedCreate(47);
    testsupport::playPages(pages, *feed);
    CMarkup result;
    const bool done = HarrowAuxReadingFeedResult(feed, &result);
    HarrowAuxReadingFeedDestroy(feed);
    EXPECT_EQ(result.GetDoc(), done ? expected.GetDoc() : CMarkup().GetDoc());
}

// Returns the code of the whole file's reading; expected holds its result.
inline int expectStreamedMatchesLoaded(const std::string& path, CMarkup& expected) {
    CMarkup loaded, result;
    loaded.Load(path);
    const int code = HarrowAuxReadingInfos2(&loaded, &expected, 47);
    EXPECT_EQ(HarrowAuxReadingInfosFromFile(path.c_str(), &result, 47), code);
    EXPECT_EQ(result.GetDoc(), expected.GetDoc());
    expectFedMatches(path, expected);
    return code;
}
