// How the note widgets show an annotation's author and dates.
#pragma once

#include <QString>

#include <string>

// The author (UTF-8) cut to 15 UTF-8 bytes of whole characters, "..." appended when cut.
QString noteAuthorText(const std::string& author);
// A note-clock text ("2024-05-06 07:08:09 +0800": the clock is UTC, the suffix the writer's
// zone) as the writer's local time "yyyy-MM-dd hh:mm:ss": the offset the suffix states is added
// (none without a suffix). Empty when the text has fewer than 19 characters or does not parse.
QString noteDateText(const std::string& date);
