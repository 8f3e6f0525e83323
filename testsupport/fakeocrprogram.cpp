// A stand-in for the OCR helper program, driven by environment variables the test sets (see
// fakeocr.h). Arguments as the real one: the image path, optionally "1".
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Works (spins) until the process has used ms of processor time.
void burn(int ms) {
    timespec used{};
    volatile unsigned long spin = 0;
    do {
        for (int i = 0; i < 100000; ++i)
            spin = spin + 1;
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    } while (used.tv_sec * 1000L + used.tv_nsec / 1000000L < ms);
}

// The file "<dir>/name-<fragment><suffix>" whose fragment the image's file name holds, or "".
std::string fileForImage(const std::string& dir, const std::string& image,
                         const std::string& suffix) {
    const std::string name = std::filesystem::path(image).filename().string();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
        const std::string file = entry.path().filename().string();
        if (file.size() <= 5 + suffix.size() || file.compare(0, 5, "name-") != 0 ||
            file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::string fragment = file.substr(5, file.size() - 5 - suffix.size());
        if (name.find(fragment) != std::string::npos)
            return entry.path().string();
    }
    return "";
}

} // namespace

int main(int argc, char** argv) {
    const std::string image = argc > 1 ? argv[1] : "";
    const bool withResult = argc > 2 && std::string(argv[2]) == "1";
    const std::string dir = env("FAKE_OCR_DIR");

    int call = 0;
    if (!dir.empty()) {
        // One line per run: the pid and the arguments; the line count numbers the runs. Runs
        // started side by side take their numbers one after the other, under a lock.
        const int lock = ::open((dir + "/calls.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (lock >= 0)
            ::flock(lock, LOCK_EX);
        call = 1;
        std::ifstream calls(dir + "/calls.txt");
        for (std::string line; std::getline(calls, line);)
            ++call;
        std::ofstream(dir + "/calls.txt", std::ios::app)
            << getpid() << ' ' << image << (withResult ? " 1" : "") << '\n';
        if (lock >= 0)
            ::close(lock);
    }
    if (const std::string hold = dir.empty() ? "" : fileForImage(dir, image, ".hold");
        !hold.empty()) {
        // Held while the file is there (at most ten minutes, should the test be gone).
        for (int i = 0; i < 60000 && std::ifstream(hold).good(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (const std::string gate = env("FAKE_OCR_GATE"); !gate.empty()) {
        // Held until the test opens the gate (at most ten minutes, should the test be gone).
        for (int i = 0; i < 60000 && !std::ifstream(gate).good(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (const std::string sleep = env("FAKE_OCR_SLEEP_MS"); !sleep.empty())
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(sleep.c_str())));
    if (const std::string ms = env("FAKE_OCR_BURN_MS"); !ms.empty())
        burn(std::atoi(ms.c_str()));

    std::string out = env("FAKE_OCR_STDOUT");
    // Names separated by commas, each printed as name=value, or "name unset".
    std::istringstream names(env("FAKE_OCR_PRINT_ENV"));
    for (std::string name; std::getline(names, name, ',');)
        out +=
            std::getenv(name.c_str()) ? name + "=" + env(name.c_str()) + "\n" : name + " unset\n";
    if (withResult && !dir.empty()) {
        // A canned result "<dir>/<run>.json" (else one named after the image) becomes the
        // result file; "<dir>/<run>.err" (else one named after the image) is printed on
        // standard error.
        std::string canned = dir + "/" + std::to_string(call) + ".json";
        if (!std::ifstream(canned).good())
            canned = fileForImage(dir, image, ".json");
        if (!canned.empty() && std::ifstream(canned).good())
            std::ofstream(image + "-result.txt", std::ios::binary) << readFile(canned);
        std::string err = dir + "/" + std::to_string(call) + ".err";
        if (!std::ifstream(err).good())
            err = fileForImage(dir, image, ".err");
        if (!err.empty() && std::ifstream(err).good())
            std::fputs(readFile(err).c_str(), stderr);
    }
    std::fputs(out.c_str(), stdout);
    std::fputs(env("FAKE_OCR_STDERR").c_str(), stderr);
    std::fflush(nullptr);
    const bool crashThisRun =
        !dir.empty() && std::ifstream(dir + "/" + std::to_string(call) + ".crash").good();
    if (env("FAKE_OCR_CRASH") == "1" || crashThisRun) {
        // Killed by a signal after printing, as a crash in the recogniser would be; no core file.
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        std::signal(SIGSEGV, SIG_DFL);
        std::raise(SIGSEGV);
    }
    return std::atoi(env("FAKE_OCR_EXIT_CODE").c_str());
}
