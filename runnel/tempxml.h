// The run's temporary text-line XML file, which tessel fills and the run removes.
#pragma once

#include <QString>

#include <string>

namespace runnel {

// Creates the temporary file exclusively (owner-only, empty) beside the result and returns its
// UTF-8 path: <absolute folder of the result>/<seconds since 1970 x 1000>_temp.xml when that
// name is free, else the same name with a unique suffix (<stamp>_temp_XXXXXX.xml), so runs
// started in the same second into one folder never share a file. When the folder takes no new
// file the plain name is returned unclaimed (tessel then fails to write there as well).
std::string claimTempXmlPath(const QString& resultPath);

// Removes the temporary file when it is still the empty file claimTempXmlPath made: what a
// failed layout step leaves of this run's own doing.
void releaseUnusedTempXml(const std::string& path);

} // namespace runnel
