#include "seeds.h"

#include "pdfedit.h"
#include "pdffixture.h"

#include <fstream>
#include <iterator>

using testsupport::PdfFixture;

namespace fuzz {
namespace {

// Enough links and bytes after the damage that a damaged object read anew for each link runs
// far past a step's limit (minutes), few enough that reading it once takes a second.
constexpr int kNamedLinks = 2000;
constexpr size_t kNamedPadding = size_t(512) << 10;

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The engine tests' sample and a JPEG picture on its last page. Latin text only: the Chinese
// font is embedded whole (9 MB), which would make every input a font file.
void sample(PdfFixture& f)
{
    f.addSample("Hello again, second line");
    f.image(20, 20, 100, 80, 32, 24, true);
}

// A short paper: title, two columns of body text, a table rule, references.
void paper(PdfFixture& f)
{
    for (int p = 1; p <= 4; ++p) {
        f.addPage(595, 842);
        if (p == 1)
            f.text(150, 80, 16, "On Reading Damaged Files");
        for (int i = 0; i < 20; ++i) {
            f.text(60, 120 + 18 * i, 9, "Column one line " + std::to_string(i) + " of page " +
                                            std::to_string(p));
            f.text(310, 120 + 18 * i, 9, "Column two line " + std::to_string(i + 1));
        }
        f.line(60, 520, 540, 520, 0.5);
        f.text(60, 560, 8, "[1] A. Author. A reference. Journal 12 (2020) 1-9.");
    }
}

void scanned(PdfFixture& f)
{
    for (int p = 0; p < 2; ++p) {
        f.addPage(595, 842);
        f.image(0, 0, 595, 842, 120, 170, p == 1);
    }
}


} // namespace

std::vector<Seed> makeSeeds(const std::string& folder)
{
    std::vector<Seed> seeds;
    const struct {
        const char* name;
        void (*build)(PdfFixture&);
    } documents[] = {{"sample", sample}, {"paper", paper}, {"scanned", scanned}};
    const struct {
        const char* name;
        PdfFixture::Layout layout;
    } layouts[] = {{"deflated", PdfFixture::Layout::Compressed},
                   {"plain", PdfFixture::Layout::Plain},
                   {"linearised", PdfFixture::Layout::Linearised}};
    for (const auto& d : documents) {
        PdfFixture f;
        d.build(f);
        for (const auto& l : layouts) {
            const std::string path = folder + "/" + d.name + "-" + l.name + ".pdf";
            f.save(path, l.layout);
            seeds.push_back({std::string(d.name) + "-" + l.name, readFile(path)});
            if (l.layout == PdfFixture::Layout::Plain)
                seeds.push_back({std::string(d.name) + "-xrefstream",
                                 testsupport::withXrefStream(seeds.back().bytes)});
        }
    }
    // Links and an outline naming their destinations, in a name tree and in the older /Dests
    // dictionary: every link's page load looks its name up. Sound, and (without a
    // cross-reference stream, which would not hold them) with the tree damaged already.
    const struct {
        const char* name;
        testsupport::NameDamage names;
    } named[] = {{"named-tree", testsupport::NameDamage::None},
                 {"named-dictionary", testsupport::NameDamage::Dictionary},
                 {"named-kids-loop", testsupport::NameDamage::KidsLoop},
                 {"named-leaf-open", testsupport::NameDamage::LeafOpen},
                 {"named-destinations-open", testsupport::NameDamage::ValuesOpen}};
    for (const auto& n : named) {
        seeds.push_back({n.name, testsupport::namedDestinationsPdf(n.names, kNamedLinks,
                                                                   kNamedPadding)});
        if (n.names == testsupport::NameDamage::None ||
            n.names == testsupport::NameDamage::Dictionary)
            seeds.push_back({std::string(n.name) + "-xrefstream",
                             testsupport::withXrefStream(seeds.back().bytes)});
    }
    // The bound of what is saved at its own size.
    seeds.push_back({"indexed-picture", testsupport::indexedPicturePdf(16384, 16384)});
    // JPEG 2000 pictures claiming 16384 pixels a side, in the dictionary and the codestream, or
    // only in a jp2 file's header under a dictionary claiming 64: the engine's library decodes
    // such a picture whole as the page loads.
    seeds.push_back({"jpx-picture",
                     testsupport::jpxPicturePdf(16384, 16384, 3, testsupport::JpxForm::Codestream),
                     1});
    seeds.push_back({"jp2-picture",
                     testsupport::jpxPicturePdf(16384, 16384, 3, testsupport::JpxForm::Jp2, 64, 64),
                     1});
    // A plot drawn as a form of rules and curves, placed hundreds of times over a page of text
    // and, at 60 times its size, far past the page; a placing mutation places it thousands of
    // times more.
    seeds.push_back({"placed-form", testsupport::repeatedFormPdf(300, 1.5), 1});
    seeds.push_back({"placed-form-large", testsupport::repeatedFormPdf(300, 60), 1});
    // The jp2 file above with its header behind 300 empty padding boxes, which once hid its
    // size.
    seeds.push_back({"jp2-padded",
                     testsupport::jpxPicturePdf(16384, 16384, 3, testsupport::JpxForm::Jp2, 64, 64,
                                                300),
                     2});
    // One shading clipped to 300 points placed 300 times over a page of text: each placement
    // was once painted and kept (gigabytes at thousands), and saved as a file of its own; a
    // placing mutation places it thousands of times more.
    seeds.push_back({"placed-shading", testsupport::repeatedShadingPdf(300, 300), 2});
    // A journal page of two columns with a short text (a form of one line) placed below them, or
    // a picture turned a twelfth of a turn placed over them, hundreds of times; a placing
    // mutation places either thousands of times more.
    seeds.push_back({"placed-text-over-text",
                     testsupport::placedOverTextPdf(testsupport::Placed::Text, 300, 6), 3});
    seeds.push_back({"placed-turned-picture-over-text",
                     testsupport::placedOverTextPdf(testsupport::Placed::TurnedPicture, 300, 60),
                     3});
    return seeds;
}

} // namespace fuzz
