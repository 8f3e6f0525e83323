// The aux reading of a text-line file read a page at a time against the same file loaded whole:
// the results and the return codes must be the same. Shared by the extraction tests.
#pragma once

#include "harrow.h"
#include "markup.h"

#include <gtest/gtest.h>

#include <string>

// Returns the code of the whole file's reading; expected holds its result.
inline int expectStreamedMatchesLoaded(const std::string& path, CMarkup& expected) {
    CMarkup loaded, result;
    loaded.Load(path);
    const int code = HarrowAuxReadingInfos2(&loaded, &expected, 47);
    EXPECT_EQ(HarrowAuxReadingInfosFromFile(path.c_str(), &result, 47), code);
    EXPECT_EQ(result.GetDoc(), expected.GetDoc());
    return code;
}
