// A stand-in for the OCR helper program, driven by environment variables the test sets (see
// fakeocr.h). Arguments as the real one: the image path, optionally "1".
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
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

} // namespace

int main(int argc, char** argv) {
    const std::string image = argc > 1 ? argv[1] : "";
    const bool withResult = argc > 2 && std::string(argv[2]) == "1";
    const std::string dir = env("FAKE_OCR_DIR");

    int call = 0;
    if (!dir.empty()) {
        // One line per run: the pid and the arguments; the line count numbers the runs.
        call = 1;
        std::ifstream calls(dir + "/calls.txt");
        for (std::string line; std::getline(calls, line);)
            ++call;
        std::ofstream(dir + "/calls.txt", std::ios::app)
            << getpid() << ' ' << image << (withResult ? " 1" : "") << '\n';
    }
    if (const std::string sleep = env("FAKE_OCR_SLEEP_MS"); !sleep.empty())
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(sleep.c_str())));

    std::string out = env("FAKE_OCR_STDOUT");
    if (const std::string name = env("FAKE_OCR_PRINT_ENV"); !name.empty())
        out += name + "=" + env(name.c_str()) + "\n";
    if (withResult && !dir.empty()) {
        // A canned result "<dir>/<run>.json" becomes the result file; "<dir>/<run>.err" is
        // printed on standard error.
        const std::string canned = dir + "/" + std::to_string(call) + ".json";
        if (std::ifstream(canned).good())
            std::ofstream(image + "-result.txt", std::ios::binary) << readFile(canned);
        const std::string err = dir + "/" + std::to_string(call) + ".err";
        if (std::ifstream(err).good())
            std::fputs(readFile(err).c_str(), stderr);
    }
    std::fputs(out.c_str(), stdout);
    std::fputs(env("FAKE_OCR_STDERR").c_str(), stderr);
    return 0;
}
