// Running the built runnel in a temporary folder, and reading what it leaves.
#pragma once

#include "markup.h"

#include "eventwait.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace runneltest {

struct RunResult {
    int status = -1; // the exit status as the parent sees it: -1 is 255
    QByteArray out;
    QByteArray err;
};

// A temporary folder; documents and results of one test live in it.
class Folder {
public:
    Folder();
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Names of the folder's entries, sorted.
    QStringList entries() const;

private:
    QTemporaryDir m_dir;
};

// Runs runnel with these raw arguments; with tracePath the engine records its calls there.
RunResult runRaw(const QStringList& arguments, const QString& tracePath = QString());
// Runs runnel as palimo does: both paths as Base64 of UTF-8.
RunResult run(const QString& document, const QString& result, const QString& mode,
              const QString& toUnicode = QString(), const QString& tracePath = QString());

// run() with the program's address space and wall time limited (resourcelimits.h); a run that
// breaks a limit comes back with status -1. environment adds "NAME=value" entries to the run's.
// The time limit for runs that once ran away for minutes: as long as the wait for any run, so
// only a run that would never end breaks it, however busy the machine.
constexpr unsigned kRunSecondsLimit = testsupport::kEventDeadlineMs / 1000;
RunResult runLimited(const QString& document, const QString& result, const QString& mode,
                     size_t memoryBytes, unsigned seconds,
                     const QStringList& environment = QStringList());

// Starts runnel as run() does and returns at once; the caller waits for the process. With
// tempDir, the run's TMPDIR is that folder (as in another shell or session of the user's).
std::unique_ptr<QProcess> startRun(const QString& document, const QString& result,
                                   const QString& mode, const QString& tempDir = QString());

// The entries of a trace file in call order ("204", "4", ...).
std::vector<std::string> traceEntries(const QString& tracePath);
int countOf(const std::vector<std::string>& entries, const std::string& entry);

// The file loaded; an empty document when it does not load.
CMarkup load(const QString& path);
QByteArray readFile(const QString& path);
// Attribute `name` of the element at slash-separated path from the top (first match per level).
std::string attribute(CMarkup& doc, const std::string& path, const std::string& name);
// Tags of the children of the element at path, in order.
std::vector<std::string> childTags(CMarkup& doc, const std::string& path);

// Generated documents.
void englishPages(const QString& path, int pages);
// pages tiny pages (60 by 40) with one line each, "page <n>": cheap when many pages are wanted.
void smallNumberedPages(const QString& path, int pages);
void chinesePage(const QString& path);
void scannedPages(const QString& path);
void textFile(const QString& path); // a text file, whatever its name says

} // namespace runneltest
