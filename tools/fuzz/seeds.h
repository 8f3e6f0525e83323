// The documents inputs are made from: PDFs built with the test suite's own fixture builder
// (Latin text, vector drawing, deflated and JPEG images, links, an outline, an attachment,
// image-only pages), each written in the layouts the reader meets: deflated streams, plain streams, linearised, and with a cross-reference stream in place
// of the classic table; and a page of links whose destinations are named (pdfedit.h), in a
// name tree or a /Dests dictionary, sound (plain and with a cross-reference stream) and with
// the tree's kids leading back, a leaf or the destinations left open; a page over an
// uncompressed Indexed picture claiming 16384 pixels a side, and pages over JPEG 2000 pictures
// claiming as much (pdfedit.h).
#pragma once

#include <string>
#include <vector>

namespace fuzz {

struct Seed {
    std::string name;
    std::string bytes;
    // 0 for the first seeds; 1, 2 ... for seeds added after campaigns were run, each addition
    // drawn by a random source of its own over the seeds up to it, so that the inputs the seeds
    // before it make stay as they were (the suite's short run among them). Seeds come in the
    // order of their generation.
    int generation = 0;
};

// Builds the seeds, using folder for the files the builder writes. Always the same bytes.
std::vector<Seed> makeSeeds(const std::string& folder);

} // namespace fuzz
