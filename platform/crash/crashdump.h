#pragma once
// Crash dumps: our own small stand-in for a minidump writer.
//
// install() sets handlers for the fatal signals (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) on an
// alternate stack. When one arrives the handler writes "<folder>/<id>.dmp" with only
// async-signal-safe calls (open, write, close, backtrace_symbols_fd): a header line, the signal,
// the faulting address, process and thread ids, and a backtrace. It then calls the optional
// callback (which must itself be async-signal-safe), restores the default action and re-raises
// the signal, so the process still ends as it would have. One dump per process: a thread that
// faults while another writes the dump waits for the process to end. The alternate stack serves
// the installing thread, so a stack overflow on another thread may end without a dump.
//
// Dump files are created exclusively (never through a symbolic link) with mode 0600. A folder
// path so long that "<folder>/<id>.dmp" does not fit in kMaxDumpPath bytes gets no dump.
// Nothing here throws; install() reports failure by its result.
#include <string>
#include <vector>

namespace crash {

constexpr int kMaxDumpPath = 256;  // bytes, terminating zero included
constexpr char kDumpMagic[] = "PALIMO-CRASH-DUMP 1";

// Called inside the signal handler after the dump attempt; succeeded is false when no dump
// could be written. Its result is ignored; the process ends afterwards.
using DumpCallback = bool (*)(const char* dumpFolder, const char* dumpId, void* context,
                              bool succeeded);

// Installs the handlers once; a second call changes nothing and returns false. The folder is
// copied. False when the folder is empty or the handlers could not be set.
bool install(const std::string& dumpFolder, DumpCallback callback = nullptr,
             void* context = nullptr);
bool isInstalled();
// Loads what backtrace() needs, which install() does too. A library load waits for any other
// thread's: a program that starts threads loading libraries calls this before them.
void loadUnwinder();

// Paths of the dump files in folder that this layer wrote: regular files (not links) owned by
// this user, named "*.dmp", starting with kDumpMagic. Sorted by name.
std::vector<std::string> pendingDumps(const std::string& folder);

}  // namespace crash
