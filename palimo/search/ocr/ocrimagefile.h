// Unique picture files for the OCR helper program. Two recognitions may run at the same second
// (two windows, two dialogs), so a picture never gets a name from the clock alone: the file is
// created exclusively under a random name, kept for the caller, who writes the picture into it
// and removes it (and the program's "-result.txt") when the recognition is over.
#pragma once

#include <QString>

// Creates an empty file "<folder>/<prefix><random><suffix>" (mode 0600) that did not exist before
// and returns its path; the folder is made when missing and kept at mode 0700 (makeOwnerOnlyFolder).
// The empty text when that fails, also when the folder is a link or someone else's.
QString createOcrImageFile(const QString& folder, const QString& prefix, const QString& suffix);
