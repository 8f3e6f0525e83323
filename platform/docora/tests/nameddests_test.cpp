// Named destinations reached through damaged objects. MuPDF reads an object that does not parse
// anew at each use, to the file's end for an array left open; a page of links naming
// destinations behind such an object once loaded for hours. Each case reads the page's links,
// its text, a search and the outline in a child process under a time and memory limit, and
// checks that every destination the damage leaves readable still resolves.
#include "testdocs.h"

#include "pdfedit.h"
#include "resourcelimits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

using namespace docoratest;
using testsupport::NameDamage;
using testsupport::namedBy;

namespace {

// Thousands of links, and megabytes after the damage (the builder's default): reading the
// damage anew for each link took hours.
constexpr int kLinks = 8000;
// Only work that would never end breaks it: far above any machine's need, however busy.
constexpr unsigned kSecondsLimit = 120;

bool everyName(int) { return true; }
bool noName(int) { return false; }
bool beforeTheLastLeaf(int name) { return name < 192; }
bool allButTheLast(int name) { return name < 255; }

// The target heights (page units, y up) of the page's links, -1 for a link to anything but
// page 2.
std::vector<long> linkTargets(void* doc)
{
    const int count = docora_219(doc, 1, nullptr);
    std::vector<unsigned char> memory(size_t(std::max(count, 1)) * 8 + 16);
    auto* buf = reinterpret_cast<DocoraLinkBuf*>(memory.data());
    buf->count = count;
    const int filled = docora_219(doc, 1, buf);
    std::vector<long> targets;
    for (int i = 0; i < filled; ++i) {
        const DocoraLinkAction* a = buf->links[i]->action;
        targets.push_back(a->kind == 1 && a->page == 2 ? std::lround(a->y) : -1);
    }
    docora_220(buf);
    return targets;
}

// One line an entry: title, page, x, y (page units, y down).
std::string outlineOf(void* doc)
{
    std::string out;
    for (const DocoraCatalogNode* n = docora_252(doc, nullptr, nullptr, nullptr); n; n = n->next)
        out += utf8(std::u16string(n->title, size_t(n->titleLength))) + " " +
               std::to_string(n->page) + " " + std::to_string(n->x) + " " + std::to_string(n->y) + "\n";
    return out;
}

void countHits(void* hits, int, int*, DocoraHitRec**, int count)
{
    *static_cast<int*>(hits) += count;
}

int searchHits(void* doc, const std::u16string& keyword)
{
    DocoraSearchRec rec{};
    rec.size = sizeof rec;
    std::copy(keyword.begin(), keyword.end(), rec.keyword);
    rec.options = 0x20;
    rec.contextChars = 10;
    int hits = 0;
    docora_54(docora_340(doc, &rec, countHits, &hits));
    return hits;
}

// The targets of the links whose names resolve, in order.
std::vector<long> expectedTargets(bool (*resolves)(int))
{
    std::vector<long> targets;
    for (int i = 0; i < kLinks; ++i)
        if (resolves(namedBy(i)))
            targets.push_back(300L * namedBy(i)); // destination n lies at y = 3 n
    return targets;
}

[[noreturn]] void endChild(const std::string& problems)
{
    std::fputs(problems.c_str(), stderr);
    std::filesystem::remove_all(tempPath("")); // this child's own copy of the test folder
    std::exit(problems.empty() ? 0 : 1);
}

[[noreturn]] void readNamedLinks(const std::string& path, bool (*resolves)(int))
{
    testsupport::limitThisProcess(size_t(1) << 30, kSecondsLimit);
    void* doc = openPdf(path);
    std::string problems = doc ? "" : "does not open\n";
    const std::vector<long> expected = expectedTargets(resolves);
    const std::vector<long> targets = doc ? linkTargets(doc) : std::vector<long>();
    if (targets != expected)
        problems += "links: " + std::to_string(targets.size()) + " read, " +
                    std::to_string(expected.size()) + " expected\n";
    std::string outline;
    for (int name : {0, 64, 128, 255})
        outline += "Entry " + std::to_string(name) +
                   (resolves(name) ? " 2 0 " + std::to_string((842 - 3 * name) * 100) : " 0 0 0") +
                   "\n";
    const std::string got = doc ? outlineOf(doc) : "";
    if (got != outline)
        problems += "outline:\n" + got;
    std::u16string text(64, u'\0');
    const int n = doc ? docora_17(doc, 1, text.data(), int(text.size())) : 0;
    if (utf8(text.substr(0, size_t(std::max(n, 0)))).find("Named links") == std::string::npos)
        problems += "page text missing\n";
    if (doc && searchHits(doc, u"named links") != 1)
        problems += "search does not find the page's text\n";
    docora_7(doc);
    endChild(problems);
}

// Writes a copy of path with a highlight drawn on page 1, whose load goes through the links,
// then reads the copy's links.
[[noreturn]] void copyWithDrawnNote(const std::string& path, bool (*resolves)(int))
{
    testsupport::limitThisProcess(size_t(1) << 30, kSecondsLimit);
    const std::string copy = tempPath("named-copy.pdf");
    const char* note =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Package><Note-Package>"
        "<NoteItems Unit=\"PointsM\"><Item Type=\"Highlight\" Page=\"1\" Color=\"FF112233\">"
        "<RC l=\"7200\" t=\"7000\" r=\"30000\" b=\"8600\"/></Item></NoteItems></Note-Package></Package>";
    std::string problems = saveWithNotes(path, copy, note, true) == 1 ? "" : "not saved\n";
    void* doc = openPdf(copy);
    if (!doc || linkTargets(doc) != expectedTargets(resolves))
        problems += "the copy's links differ\n";
    docora_7(doc);
    endChild(problems);
}

} // namespace

// Sound trees and dictionaries resolve every name; damage costs the names behind it.
TEST(DocoraNamedDestinations, LinksOutlineAndSearchEndWhateverTheNamesPassThrough)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* name;
        NameDamage damage;
        bool (*resolves)(int);
    } cases[] = {
        {"sound tree", NameDamage::None, everyName},
        {"sound dictionary", NameDamage::Dictionary, everyName},
        {"kids leading back", NameDamage::KidsLoop, everyName},
        {"root left open", NameDamage::RootOpen, noName},
        {"leaf left open", NameDamage::LeafOpen, beforeTheLastLeaf},
        {"limits that lie before a leaf left open", NameDamage::LimitsLie, beforeTheLastLeaf},
        {"destination left open", NameDamage::ValueOpen, allButTheLast},
        // Past the bound of damaged objects read: the names are left out, and the page whose
        // links met them loads without them.
        {"destinations left open", NameDamage::ValuesOpen, noName},
        {"dictionary left open", NameDamage::DictionaryOpen, noName},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = tempPath(std::string("named-") + std::to_string(int(c.damage)) + ".pdf");
        writeFile(path, testsupport::namedDestinationsPdf(c.damage, kLinks));
        EXPECT_EXIT(readNamedLinks(path, c.resolves), testing::ExitedWithCode(0), "");
    }
}

// A copy with drawn notes loads the noted page through its links, past the bound of damaged
// objects read, and keeps every name and link the damage left readable: the bound leaves
// names out of a document read, never out of one written.
TEST(DocoraNamedDestinations, ACopyWithDrawnNotesKeepsTheReadableNames)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string path = tempPath("named-copied.pdf");
    writeFile(path, testsupport::namedDestinationsPdf(NameDamage::ValuesOpen, kLinks));
    EXPECT_EXIT(copyWithDrawnNote(path, beforeTheLastLeaf), testing::ExitedWithCode(0), "");
}
