// The logging category of the common module.
#include "foundation/process/common.h"

Q_LOGGING_CATEGORY(commonLogCategory, "common")
