// The run's temporary text-line XML file, which tessel fills and the run removes.
#pragma once

#include <memory>
#include <string>

namespace runnel {

class FolderLockHold;

// Creates the temporary file exclusively (owner-only, empty) beside the result and returns its
// UTF-8 path: <absolute folder of the result>/<seconds since 1970 x 1000>_temp.xml when that
// name is free, else the same name with a unique suffix (<stamp>_temp_XXXXXX.xml), so runs
// started in the same second into one folder never share a file. When the folder takes no new
// file the plain name is returned unclaimed (tessel then fails to write there as well).
std::string claimTempXmlPath(const std::string& resultPath);

// Removes the temporary file when it is still the empty file claimTempXmlPath made: what a
// failed layout step leaves of this run's own doing.
void releaseUnusedTempXml(const std::string& path);

// The run's hold on its result folder, kept for the run's life: a shared lock on the folder's
// lock file (folderlock.h), so runs into one folder can tell whether another is under way; only
// the user's own runs can take it, so nobody else can stall a run or keep the clean-up away. When
// the folder has no lock file to be had, the run holds nothing and removes nothing. When no other
// run is under way, what killed runs left there of this program's own naming is removed first,
// whatever its age: the temporary
// text-line files (<stamp>_temp.xml, <stamp>_temp_XXXXXX.xml) and their writers' temporary files
// (<that name>.XXXXXX), the result's own writer's temporary files (<result file name>.XXXXXX) and
// half-written pictures in the result's picture folder (<page>_<index>.partial.XXXXXX), unless
// that folder is a symbolic link. Nothing else is touched, nothing that is not a plain file of
// the user's, and nothing a process holds (a writer's staged file, savetarget.h).
class ResultFolderHold {
public:
    explicit ResultFolderHold(const std::string& resultPath);
    ~ResultFolderHold();
    ResultFolderHold(const ResultFolderHold&) = delete;
    ResultFolderHold& operator=(const ResultFolderHold&) = delete;

private:
    std::unique_ptr<FolderLockHold> m_hold;
};

} // namespace runnel
