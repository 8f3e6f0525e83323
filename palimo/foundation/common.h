// The common module: the free functions every subsystem of the reader shares.
//
// Include this header to get all of them; each concept lives in its own header, listed below.
// Conventions for every function of the module:
//   - failures are reported by results (false, the empty text, 0, -1), never by exceptions;
//   - warnings go to the logging category "common" (commonLogCategory);
//   - nothing returned keeps a reference into module state: results are values the caller owns.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(commonLogCategory)

#include "foundation/documentprobe.h"
#include "foundation/fileidentity.h"
#include "foundation/fileoperations.h"
#include "foundation/jsontext.h"
#include "foundation/notepaths.h"
#include "foundation/pagerange.h"
#include "foundation/safepaths.h"
#include "foundation/servicehosts.h"
#include "foundation/textmeasures.h"
#include "foundation/webpageurls.h"
