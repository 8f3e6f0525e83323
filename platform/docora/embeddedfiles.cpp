/*
 * Reads the attachments of a PDF from its EmbeddedFiles name tree, loaded as a dictionary in which
 * an entry's position is the file's index. Listing and loading each load the tree anew, so an
 * index stays good only while the document's tree is unchanged. A document that is not a PDF has
 * no tree, which gives an empty list and makes every index out of range.
 */
#include "embeddedfiles.h"

#include <mupdf/pdf.h>

#include <stdexcept>

namespace docora {
namespace {

// The EmbeddedFiles name tree as a dictionary (nullptr for non-PDF documents).
ObjPtr loadTree(const Document::Access& access)
{
    pdf_document* pdf = muCall([&](fz_context* c) { return pdf_document_from_fz_document(c, access.fz()); });
    if (!pdf)
        return nullptr;
    return ObjPtr(muCall([&](fz_context* c) { return pdf_load_name_tree(c, pdf, PDF_NAME(EmbeddedFiles)); }));
}

} // namespace

std::vector<EmbeddedFile> listEmbeddedFiles(const Document::Access& access)
{
    ObjPtr tree = loadTree(access);
    std::vector<EmbeddedFile> files;
    const int n = tree ? muCall([&](fz_context* c) { return pdf_dict_len(c, tree.get()); }) : 0;
    for (int i = 0; i < n; ++i)
        files.push_back(embeddedFileAt(tree.get(), i));
    return files;
}

EmbeddedFile embeddedFileAt(pdf_obj* tree, int i)
{
    EmbeddedFile f;
    pdf_embedded_file_params params{};
    const char* key = nullptr;
    muCall([&](fz_context* c) {
        // The loaded name tree's keys are name objects, not strings.
        pdf_obj* k = pdf_dict_get_key(c, tree, i);
        key = pdf_is_name(c, k) ? pdf_to_name(c, k) : pdf_to_text_string(c, k);
        pdf_get_embedded_file_params(c, pdf_dict_get_val(c, tree, i), &params);
    });
    // The key and the file name are borrowed from MuPDF's objects, so they are copied while the
    // caller still holds the tree.
    f.storedPath = key ? key : "";
    f.name = params.filename ? params.filename : "";
    f.size = params.size;
    // The modification time wins over the creation time, and a negative one counts as unknown:
    // modified -1 with created 1000 gives 1000.
    f.time = params.modified >= 0 ? params.modified : params.created >= 0 ? params.created : 0;
    f.unlisted = f.storedPath == kNoteFileName || f.name == kNoteFileName;
    return f;
}

BufferPtr loadEmbeddedFile(const Document::Access& access, int index)
{
    ObjPtr tree = loadTree(access);
    int n = tree ? muCall([&](fz_context* c) { return pdf_dict_len(c, tree.get()); }) : 0;
    // Without a tree n is 0, so this throws before the null tree could be used below.
    if (index < 0 || index >= n)
        throw std::out_of_range("no such attachment");
    return BufferPtr(muCall([&](fz_context* c) {
        return pdf_load_embedded_file_contents(c, pdf_dict_get_val(c, tree.get(), index));
    }));
}

int noteFileIndex(const std::vector<EmbeddedFile>& files)
{
    for (size_t i = 0; i < files.size(); ++i)
        if (files[i].unlisted)
            return int(i);
    return -1;
}

} // namespace docora
