// Vector note icons behind entry 76: shapes in a unit square (thousandths, y up from the
// bottom-left corner), turned into the command stream the caller paints.
//   stream: opcode byte, then points as two little-endian int32 (relative to the caller's
//   origin): 1 move to, 2 line to, 3 quadratic (control, end), 4 cubic (three points), 0 end.
#pragma once

#include <string>

namespace docora {

// The stream of icon id (32 the bookmark, any other id the note) with every unit point (u, v)
// mapped to (m[0] u + m[2] v, m[1] u + m[3] v) / 1000. Empty for a name other than "ZekNote".
std::string noteIconStream(const char* name, int id, const int matrix[4]);

} // namespace docora
