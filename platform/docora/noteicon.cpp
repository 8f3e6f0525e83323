/*
 * The two icon shapes are constant command lists in a unit square of thousandths; noteIconStream
 * picks one by id, writes each opcode byte, and passes the coordinate pairs to putPoint, which
 * applies the caller's matrix and appends eight bytes per point.
 */
#include "noteicon.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace docora {
namespace {

struct Command {
    unsigned char op;
    std::vector<int> coords; // unit points, thousandths
};

// A ribbon bookmark: a strip with a notch cut into its lower end.
const std::vector<Command>& bookmarkShape()
{
    static const std::vector<Command> shape = {
        {1, {220, 1000}}, {2, {780, 1000}}, {2, {780, 0}},
        {2, {500, 280}},  {2, {220, 0}},    {2, {220, 1000}}, {0, {}}};
    return shape;
}

// A note sheet with a turned-down corner and a rounded lower left.
const std::vector<Command>& noteShape()
{
    static const std::vector<Command> shape = {
        {1, {100, 900}}, {2, {900, 900}}, {2, {900, 350}}, {2, {650, 100}},
        {2, {250, 100}}, {3, {100, 100, 100, 250}}, {2, {100, 900}},
        {1, {650, 100}}, {4, {650, 250, 700, 350, 900, 350}}, {0, {}}};
    return shape;
}

void putPoint(std::string& out, int u, int v, const int m[4])
{
    // Doubles keep the products from overflowing int before the division. With m = {20, 0, 0, -20}
    // the point (500, 280) becomes (10, -5.6), stored as 10 and -6.
    const int32_t p[2] = {
        int32_t(std::lround((double(m[0]) * u + double(m[2]) * v) / 1000.0)),
        int32_t(std::lround((double(m[1]) * u + double(m[3]) * v) / 1000.0))};
    unsigned char bytes[8];
    for (int k = 0; k < 2; ++k)
        for (int b = 0; b < 4; ++b)
            bytes[4 * k + b] = static_cast<unsigned char>((uint32_t(p[k]) >> (8 * b)) & 0xFF);
    out.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

} // namespace

std::string noteIconStream(const char* name, int id, const int matrix[4])
{
    if (!name || std::strcmp(name, "ZekNote") != 0 || !matrix)
        return std::string();
    std::string out;
    for (const Command& c : id == 32 ? bookmarkShape() : noteShape()) {
        out += char(c.op);
        // The end command has no coordinates, so only its opcode is written; testing i + 1 keeps
        // the bound from wrapping on that empty list.
        for (size_t i = 0; i + 1 < c.coords.size(); i += 2)
            putPoint(out, c.coords[i], c.coords[i + 1], matrix);
    }
    return out;
}

} // namespace docora
