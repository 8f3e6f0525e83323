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

#include "foundation/files/documentprobe.h"
#include "foundation/files/fileidentity.h"
#include "foundation/files/fileoperations.h"
#include "foundation/files/jsontext.h"
#include "foundation/files/notepaths.h"
#include "foundation/files/pagerange.h"
#include "foundation/files/safepaths.h"
#include "foundation/services/servicehosts.h"
#include "foundation/files/textmeasures.h"
#include "foundation/services/webpageurls.h"
