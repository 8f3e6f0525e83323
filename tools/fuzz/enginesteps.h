// The steps one input goes through inside the program's own process: the engine's open, page
// information, render, text, raw-page, document-part (outline, links, pictures, attachments)
// and search entries, then tessel's text-line export. Runs in a child process made for the input (see childrun.h).
#pragma once

#include <string>

namespace fuzz {

// Names of the steps, in order; the child records the index of the step it is in.
extern const char* const kEngineSteps[];
extern const int kEngineStepCount;

// Runs every step on the document at pdfPath, writing the text-line XML into workFolder.
// *step holds the index of the running step (shared with the parent). Returns the child's
// exit status: 0, or 3 when the engine ran out of memory opening the document.
int runEngineSteps(const std::string& pdfPath, const std::string& workFolder, volatile int* step);

} // namespace fuzz
