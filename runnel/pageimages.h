// The page-image result of mode 2: every embedded image of every page saved through the engine
// into <result folder>/<result name without its last extension>/<page>_<index> (no extension),
// listed as root > page > pic. An image file of the user's own that already exists is not saved
// again.
#pragma once

#include <string>

namespace runnel {

// What one document's pictures may write: files, and bytes in them. A picture past either is
// listed unsaved (saveReturn 0), and the list ends in a "limit" element after its pages (its
// attributes files, bytes: the budget; unsaved: how many pictures it left unsaved), which
// readers of the pages' pictures pass over. A page drawing ever new pictures (one shading at
// 200,000 sizes) once wrote a file for each.
struct PictureBudget {
    int files = 10000;
    long long bytes = 1LL << 30;
};

// Opens the document (entry 4) and saves its images; writes nothing when it does not open.
// pageCount is the run's page count; textLinesPath the text-line file of page 1 (empty when
// there is none), whose online-first stamp hides the pictures of page 1 from the list (their
// files stay). False when the list cannot be saved; a picture that cannot be saved is
// listed with its failed saveReturn, and a document that does not open has nothing to list.
// A picture folder that is not a real folder of the user's own that nobody else can write (a
// symbolic link in its place, another user's folder, one open to others' writing) gets no
// picture and the run no list: false. A missing one is made 0755 less the umask. The list is
// written as the pictures are met (a page may place one picture hundreds of thousands of
// times) and appears whole at the end, or not at all.
bool writePageImagesResult(const std::string& textLinesPath, const std::string& documentPath,
                           int pageCount, const std::string& resultPath,
                           const PictureBudget& budget = PictureBudget());

} // namespace runnel
