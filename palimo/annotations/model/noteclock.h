// The note clock and note ids.
#pragma once

#include <string>

// The current time broken down as UTC and formatted "%F %T %z", with the machine's local zone
// offset as the suffix (for example "2024-05-06 07:08:09 +0800" for 15:08:09 local time in a
// +0800 zone). Earlier versions of the reader wrote dates this way; the note widgets undo it when
// they show a date.
std::string noteClockText();
// n letters 'A' to 'Y' ('Z' never occurs) from the process-wide generator. Thread-safe.
std::string randomNoteId(int n);
