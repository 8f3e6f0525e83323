// How many elements a page's layout weighs against each other. The reading-order steps compare
// pairs of a page's elements (and some, for each pair, the others too); real pages stay far below
// this, while a figure or a line of text placed thousands of times took minutes and gigabytes. A
// step given more elements than this does without its comparisons of pairs: the page keeps its
// text, in a plainer order.
#pragma once

#include <cstddef>

constexpr size_t kMostPairedElements = 2048;
