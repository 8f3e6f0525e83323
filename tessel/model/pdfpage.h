// CPDFPage: one analysed page and everything the layout steps make for it.
//
// Ownership. The "owned" lists below hold heap elements that the page destroys in ClearAll (and
// in its destructor); every other list points at elements of an owned list of the same page. An
// element is in exactly one owned list. The page itself belongs to the caller's page vector.
// Pages are not copyable. Nothing here throws except std::bad_alloc.
#pragma once

#include "model/pdfrect.h"

#include <cstdint>
#include <vector>

class CPDFBase;
class CPDFBlock;
class CPDFImage;
class CPDFLine;
class CPDFPath;
class CPDFSection;
class CPDFTable;
class CPDFText;
class CPDFWord;

class CPDFPage {
public:
    std::vector<CPDFWord*> m_words;              // owned: the page's words
    std::vector<CPDFWord*> m_lineWords;          // the running-text words
    std::vector<CPDFText*> m_textLines;          // owned
    std::vector<CPDFImage*> m_rawImages;         // owned: the images as loaded
    std::vector<CPDFImage*> m_images;            // owned: merged copies of the raw images
    std::vector<CPDFImage*> m_headerImages;      // owned: images of the running head
    std::vector<CPDFBase*> m_base;               // the elements of the reading-order steps
    std::vector<CPDFBase*> m_readingOrder;       // the reading order
    std::vector<CPDFBase*> m_basesInBlocks;      // elements gathered by block
    std::vector<CPDFBase*> m_basesWithTextLine;  // owned (copies): the final element list
    std::vector<CPDFSection*> m_basesWithSection; // owned: the sections
    std::vector<CPDFRect> m_whiteSpaceRects;
    std::vector<CPDFBlock*> m_blocks;            // owned
    std::vector<CPDFBlock*> m_columnBlocks;      // owned
    std::vector<CPDFLine*> m_rulingLines;        // owned
    std::vector<CPDFPath*> m_paths;              // owned: the paths as loaded
    std::vector<CPDFPath*> m_linePaths;          // paths that make ruling lines
    double m_headerLimit = 0.0; // where the running head ends (set by table recognition)
    std::vector<CPDFTable*> m_tables;            // owned
    std::vector<CPDFBlock*> m_formulas;          // owned: blocks of type 4
    std::vector<CPDFLine*> m_gapLines;           // owned
    CPDFRect m_bound;
    int32_t m_pageNumber = 0;
    double m_width = 0.0;
    double m_height = 0.0;
    CPDFRect m_pageBox;
    double m_leftColumnRight = 0.0;
    double m_rightColumnLeft = 0.0;
    std::vector<CPDFBase*> m_blocksByWhiteSpace; // owned

    CPDFPage(int32_t pageNumber, double width, double height)
        : m_pageNumber(pageNumber), m_width(width), m_height(height) {}
    ~CPDFPage() { ClearAll(); }
    CPDFPage(const CPDFPage&) = delete;
    CPDFPage& operator=(const CPDFPage&) = delete;

    // The first page step: announces the page as a debug line in the log ("pageNumber:<n>"),
    // removes empty words (and, with flags & 0x100, repeated words) and builds the image list
    // from the raw images.
    void PrepareData(int flags);

    // The page steps after table and formula recognition, in order.
    void ProcessLayout();

    // Moves every image whose bottom lies above m_headerLimit (strictly) from the image list to
    // the header-image list; the others keep their order.
    void SplitHeaderImages();

    // The reading-order step: column blocks, gap lines, m_base (the bases, numbered by their
    // position), m_bound and the reading-order list. Runs once, after PrepareData2.
    void Sort();
    // Rebuilds m_base from the column blocks, tables, images that count, and the ruling and gap
    // lines that lie inside no base collected before them; ids become positions.
    void GetBase();

    // The final step: m_base again (GetBase2), every element under its reading-order element,
    // the final element list m_basesWithTextLine, the sections and their in-page continuation
    // marks. Appends to its result lists, so it runs once per page.
    void PostProcess();
    // Rebuilds m_base from the text lines, tables and kept images (numbered from 0), then the
    // formula blocks and ruling lines (ids unchanged).
    void GetBase2();

    // Destroys every element the page owns (null entries are passed over), empties every list
    // and releases their storage. Scalars keep their values. Safe to call more than once.
    void ClearAll();
};
