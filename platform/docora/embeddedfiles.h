// The files embedded in a PDF document (its EmbeddedFiles name tree), in name-tree order. The
// engine keeps the notes of a document in one of them, named kNoteFileName and reported as
// "not listed". Non-PDF documents have none. Functions run under the caller's Access and throw
// on MuPDF failure.
#pragma once

#include "document.h"

#include <mupdf/pdf.h>

#include <string>
#include <vector>

namespace docora {

constexpr const char* kNoteFileName = "docora-notes.xml";

struct EmbeddedFile {
    std::string name;       // file name (UTF-8)
    std::string storedPath; // the name under which the document lists it
    long long size = -1;    // bytes, -1 when the document does not say
    long long time = 0;     // seconds since 1970, 0 when unknown
    bool unlisted = false;  // the engine's own note store
};

std::vector<EmbeddedFile> listEmbeddedFiles(const Document::Access& access);
// Entry i of an EmbeddedFiles name tree as pdf_load_name_tree gives it.
EmbeddedFile embeddedFileAt(pdf_obj* tree, int i);
// The contents of file index (an index of listEmbeddedFiles). Throws on a bad index.
BufferPtr loadEmbeddedFile(const Document::Access& access, int index);
// Index of the note store, or -1.
int noteFileIndex(const std::vector<EmbeddedFile>& files);

} // namespace docora
