// The build switch of the bibliographic extractor.
//
// The sources in this folder are compiled twice: into tessel (the reference build) and into
// harrow, which carries an earlier build of the same extractor. Defining EXTRACT_FOR_HARROW to 1
// selects harrow's differences (no logging, the empty-section result form, the requested
// sections only, shorter worker signatures). Everything lives in a namespace chosen here, so
// that a program loading both libraries (runnel) can never bind one library's calls to the
// other library's copy.
#pragma once

#if !defined(EXTRACT_FOR_HARROW)
#define EXTRACT_FOR_HARROW 0
#endif

#if EXTRACT_FOR_HARROW
#define EXTRACT_NS harrow_extract
#else
#define EXTRACT_NS tessel_extract
#endif

namespace EXTRACT_NS {

// For differences that need no other signature: plain `if (kForHarrow)` keeps both branches
// compiled in both builds.
constexpr bool kForHarrow = EXTRACT_FOR_HARROW != 0;

} // namespace EXTRACT_NS
