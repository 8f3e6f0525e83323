// Documents and helpers shared by the engine layer's tests. The documents are written once per
// test program into a private temporary folder.
#pragma once

#include "docora.h"
#include "pdfedit.h"

#include <string>
#include <vector>

namespace docoratest {

// Page 1 (595 x 842): "Hello World" at (72, 100) 12 pt, "你好世界" at (72, 140) 12 pt, a 1 pt rule
// from (72, 160) to (300, 160), a filled rectangle (100, 200) 50 x 40, an image at (300, 200)
// 100 x 80 (64 x 48 px), a link (72, 88, 60, 14) to page 2 and a URL link (72, 128, 40, 14).
// Page 2 (400 x 300): "Second page" at (50, 50) 10 pt. Page 3 (300 x 300): one image covering
// the page (an image-only page). Outline: "Chapter 1" -> page 1 y 100, with child "Section 1.1"
// -> page 2 y 50; "Chapter 2" -> page 3. Attachments: "notes.txt" = "attached bytes" and the
// engine's note store "docora-notes.xml" = "<Package/>".
const std::string& samplePdf();
const std::string& encryptedPdf(); // password "secret"
const std::string& brokenPdf();
std::string tempPath(const std::string& name); // inside the private temporary folder
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

std::u16string u16(const std::string& utf8);
std::string utf8(const std::u16string& text);

// Hand-written PDFs, for files the fixture cannot write.
using testsupport::pdfOfObjects;
using testsupport::streamObject;

// Opens with 274 and a context; the caller closes with 7.
void* openPdf(const std::string& path);
// The page's text (17), at most 512 units; "<failed>" when the entry fails.
std::string pageText(void* doc, int page = 1);

// Saves source as a PDF with the notes in a stream (278 operation 0x26); merge draws them too.
// With streamOut the caller frees the stream (316).
int saveWithNotes(const std::string& source, const std::string& target, const std::string& xml,
                  bool merge, void** streamOut = nullptr);

} // namespace docoratest
