// The rich text of one find hit: the engine's context with the hit, tagged "<H>" ... "</H>",
// shown in red. Everything taken from the document is escaped, so only the tags made here are
// markup. Pure function; nothing throws.
#pragma once

#include <QString>

// The hit's own colour in the result list: red, at least 4.5:1 against the theme's list and
// its selected row (the find panel's sheet rules give that row a ground the red stands out on).
QString hitColour(bool dark);

// context: the engine's context text; keyword: the trimmed keyword; colour: the hit's colour.
// The tagged keyword is looked for ignoring case; when it is not there, the first "<H>" ...
// "</H>" is coloured; with neither the whole text is shown plain. Private-use pairs U+E5D2
// U+E5CF are removed and U+0082 becomes a space first.
QString hitRichText(const QString& context, const QString& keyword,
                    const QString& colour = hitColour(false));
