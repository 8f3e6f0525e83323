// Keeps the libraries' own diagnostics off standard error. Tesseract and Leptonica print
// resolution estimates and warnings there, and the reader's whole-document OCR counts any text
// on standard error as a failed page. While a StderrGuard lives, file descriptor 2 points at
// the null device; real failures are written through fail(), which reaches the original stream.
#pragma once

#include <string>

class StderrGuard {
public:
    StderrGuard();
    ~StderrGuard();
    StderrGuard(const StderrGuard&) = delete;
    StderrGuard& operator=(const StderrGuard&) = delete;

    // Writes the message and a line feed to the original standard error.
    void fail(const std::string& message) const;

private:
    int saved_ = -1;
};
