// The second page step: running-text words, ruling lines, numbering, text lines and blocks.
#pragma once

class CPDFPage;

// Runs after table and formula recognition, on a page whose line-word list, text-line list,
// block list and ruling-line list are empty. Words taken by images, tables and formula blocks
// leave the running text; m_base ends as the running words, the images and the tables, numbered
// from 0 in that order. Never throws except std::bad_alloc.
void PrepareData2(CPDFPage& page);
