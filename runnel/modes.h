// The work of one run after the argument check and the engine start: page count, document class,
// and the mode's result file. Returns the exit status: 0, or -1 when mode 1 cannot produce the
// text-line XML, mode 3 cannot for a document it should read (no result then), or the result
// cannot be saved. Shuts the engine down (entry 125) on the paths that ran the layout step and for
// an unknown mode; the short paths of a scanned document in modes 1 and 2 and the failed mode-1
// layout step end without it, as the process exits right after. Mode 3 takes the document class
// from its layout step, which reads the pages once for both.
#pragma once

#include "runcontext.h"

namespace runnel {

int runAnalysis(RunContext& context);

} // namespace runnel
