// palimo_fuzz: makes damaged PDFs from the test suite's own generated documents and runs each
// through the engine's entries, tessel's text-line export and runnel's three modes, every step
// in a child process with a time and memory limit. Crashes, hangs and limit breaches are
// reported, and their inputs kept.
//
//   palimo_fuzz [--seed S] [--inputs N] [--first I] [--jobs J] [--seconds T] [--memory MB]
//               [--out DIR] [--runnel PATH]
//
// The same seed makes the same inputs, and input I of seed S can be remade alone with
// --first I --inputs 1. Exit status 0 when nothing was found, 1 when something was, 2 on bad
// arguments. Findings go to DIR/findings.txt, one line each, with the input and the logs of
// its steps in DIR/findings/s<S>-<I>/.
#include "childrun.h"
#include "enginesteps.h"
#include "mutations.h"
#include "random.h"
#include "resourcelimits.h"
#include "seeds.h"
#include "xmlcheck.h"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace fuzz;

namespace {

struct Options {
    uint64_t seed = 1;
    uint64_t inputs = 300;
    uint64_t first = 0;
    unsigned jobs = 2;
    Limits limits;
    std::string out = "fuzz-out";
    std::string runnel = RUNNEL_PROGRAM;
};

bool parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc)
            return false;
        const char* v = argv[++i];
        if (a == "--seed")
            o.seed = std::strtoull(v, nullptr, 10);
        else if (a == "--inputs")
            o.inputs = std::strtoull(v, nullptr, 10);
        else if (a == "--first")
            o.first = std::strtoull(v, nullptr, 10);
        else if (a == "--jobs")
            o.jobs = unsigned(std::max(1, std::atoi(v)));
        else if (a == "--seconds")
            o.limits.seconds = unsigned(std::max(1, std::atoi(v)));
        else if (a == "--memory")
            o.limits.memoryBytes = size_t(std::max(64, std::atoi(v))) << 20;
        else if (a == "--out")
            o.out = v;
        else if (a == "--runnel")
            o.runnel = v;
        else
            return false;
    }
    return true;
}

std::string base64(const std::string& bytes)
{
    static const char table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t n = uint32_t(uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size())
            n |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size())
            n |= uint32_t(uint8_t(bytes[i + 2]));
        out += table[(n >> 18) & 63];
        out += table[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? table[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? table[n & 63] : '=';
    }
    return out;
}

std::string memoryOver(const ChildEnd& end, const Limits& limits)
{
    if (end.kind == ChildEnd::OverMemory || end.peakBytes <= limits.memoryBytes)
        return ""; // a child killed for it says so itself
    return "memory: peak " + std::to_string(end.peakBytes >> 20) + " MB";
}

// Names in folder that runnel gives its temporary files (text lines, writers' temporaries).
std::vector<std::string> temporaryFilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.find("_temp") != std::string::npos || name.find(".xml.") != std::string::npos ||
            name.find(".partial.") != std::string::npos)
            names.push_back(name);
    }
    return names;
}

// The picture objects of a PDF as its bytes show them: its names /Image (not /ImageMask,
// /ImageB ...) and its shadings (/ShadingType), which mode 2 saves as pictures too. A damaged
// copy shows no fewer than the engine reads.
size_t pictureObjects(const std::string& pdf)
{
    size_t count = 0;
    for (const std::string name : {"/Image", "/ShadingType"})
        for (size_t at = pdf.find(name); at != std::string::npos; at = pdf.find(name, at + 1)) {
            const char next = at + name.size() < pdf.size() ? pdf[at + name.size()] : ' ';
            count += !std::isalnum(static_cast<unsigned char>(next));
        }
    return count;
}

// Files in folder.
size_t filesIn(const std::string& folder)
{
    size_t count = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        count += entry.is_regular_file(error);
    return count;
}

// Runs one input (in a worker process) and returns what went wrong, one line each.
std::vector<std::string> runInput(const std::string& folder, const Options& o)
{
    std::vector<std::string> found;
    const std::string input = folder + "/input.pdf";
    auto* step = static_cast<volatile int*>(
        mmap(nullptr, sizeof(int), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    *step = 0;
    const ChildEnd engine = runChild(
        [&] { return runEngineSteps(input, folder, step); }, o.limits, folder + "/engine.log");
    const std::string where = std::string("engine ") +
                              kEngineSteps[std::clamp(int(*step), 0, kEngineStepCount - 1)];
    munmap(const_cast<int*>(step), sizeof(int));
    if (engine.kind == ChildEnd::Exited && engine.code == 3)
        found.push_back(where + ": memory: out of memory opening the document");
    else if (!(engine.kind == ChildEnd::Exited && engine.code == 0))
        found.push_back(where + ": " + describe(engine));
    if (!memoryOver(engine, o.limits).empty())
        found.push_back("engine: " + memoryOver(engine, o.limits));
    if (const std::string problem = xmlProblem(folder + "/textlines.xml"); !problem.empty())
        found.push_back("engine text lines: malformed XML: " + problem);

    for (const char* mode : {"1", "2", "3"}) {
        const std::string result = folder + "/result" + mode + ".xml";
        const std::vector<std::string> before = temporaryFilesIn(folder);
        const ChildEnd run =
            runProgram({o.runnel, base64(input), base64(result), mode, ""}, o.limits,
                       folder + "/runnel" + mode + ".log");
        // runnel ends with 0, or -1 (255) for a mode-1 document without text lines.
        const bool normal = run.kind == ChildEnd::Exited && (run.code == 0 || run.code == 255);
        if (!normal)
            found.push_back(std::string("runnel mode ") + mode + ": " + describe(run));
        if (!memoryOver(run, o.limits).empty())
            found.push_back(std::string("runnel mode ") + mode + ": " + memoryOver(run, o.limits));
        if (const std::string problem = xmlProblem(result); !problem.empty())
            found.push_back(std::string("runnel mode ") + mode + ": malformed XML: " + problem);
        // A run that ended as it should leaves none of its temporary files.
        if (normal)
            for (const std::string& name : temporaryFilesIn(folder))
                if (std::find(before.begin(), before.end(), name) == before.end())
                    found.push_back(std::string("runnel mode ") + mode + ": left " + name);
        // Mode 2 saves a picture (or a shading at one size) once however often it is drawn:
        // once for each way it is turned at most.
        if (normal && std::string(mode) == "2") {
            std::ifstream in(input, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
            const size_t pictures = pictureObjects(bytes);
            const size_t files = filesIn(folder + "/result2");
            if (files > 4 * pictures)
                found.push_back("runnel mode 2: " + std::to_string(files) + " picture files of " +
                                std::to_string(pictures) + " pictures");
        }
    }
    return found;
}

struct Running {
    uint64_t index;
    std::string folder;
    std::string mutations;
};

class Campaign {
public:
    Campaign(const Options& o, std::vector<Seed> seeds) : m_o(o), m_seeds(std::move(seeds))
    {
        for (const Seed& s : m_seeds) {
            m_ends.resize(std::max(m_ends.size(), size_t(s.generation) + 1), 0);
            m_ends[size_t(s.generation)] = size_t(&s - m_seeds.data()) + 1;
        }
        for (size_t g = 1; g < m_ends.size(); ++g) // a generation without seeds ends where the last did
            m_ends[g] = std::max(m_ends[g], m_ends[g - 1]);
    }

    // Makes input `index`, writes it into its folder and starts its worker.
    void start(uint64_t index)
    {
        Random random = inputRandom(m_o.seed, index);
        size_t pick = random.below(m_ends[0]);
        // A later seed takes an input's place as often as any other seed up to its generation
        // would, chosen apart from the input's own source, which makes the same mutations as
        // before; each generation draws by a source of its own over the seeds up to it, so the
        // draws of the generations before it stay.
        for (size_t g = 1; g < m_ends.size(); ++g) {
            Random later = inputRandom(m_o.seed ^ (0x1a7e5eedull * g), index);
            const size_t drawn = later.below(m_ends[g]);
            if (drawn >= m_ends[g - 1])
                pick = drawn;
        }
        const Seed& seed = m_seeds[pick];
        std::string bytes = seed.bytes;
        std::string mutations = seed.name + ": ";
        try {
            mutations += mutate(bytes, random);
        } catch (const std::exception& e) { // a bug of the harness: the input runs as it is
            mutations += std::string("mutation stopped: ") + e.what();
        }
        const std::string folder = m_o.out + "/work/" + std::to_string(index);
        fs::create_directories(folder);
        std::ofstream(folder + "/input.pdf", std::ios::binary) << bytes;
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            std::ofstream report(folder + "/found.txt");
            for (const std::string& line : runInput(folder, m_o))
                report << line << "\n";
            report.close();
            _exit(0);
        }
        m_running[pid] = {index, folder, mutations};
    }

    // Waits for one worker and files what it found.
    void finishOne()
    {
        int status = 0;
        const pid_t pid = wait(&status);
        auto it = m_running.find(pid);
        if (it == m_running.end())
            return;
        const Running r = it->second;
        m_running.erase(it);
        std::vector<std::string> found;
        std::ifstream report(r.folder + "/found.txt");
        for (std::string line; std::getline(report, line);)
            found.push_back(line);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            found.push_back("harness: worker ended abnormally");
        ++m_done;
        if (found.empty()) {
            fs::remove_all(r.folder);
            return;
        }
        const std::string name = "s" + std::to_string(m_o.seed) + "-" + std::to_string(r.index);
        const std::string kept = m_o.out + "/findings/" + name;
        fs::remove_all(kept);
        fs::create_directories(m_o.out + "/findings");
        fs::rename(r.folder, kept);
        for (const std::string& line : found) {
            m_findings << name << " [" << r.mutations << "] " << line << "\n";
            std::printf("finding %s [%s] %s\n", name.c_str(), r.mutations.c_str(), line.c_str());
        }
        m_findings.flush();
        ++m_found;
    }

    size_t running() const { return m_running.size(); }
    uint64_t done() const { return m_done; }
    uint64_t found() const { return m_found; }
    void openFindings() { m_findings.open(m_o.out + "/findings.txt", std::ios::trunc); }

private:
    const Options& m_o;
    std::vector<Seed> m_seeds;
    std::vector<size_t> m_ends; // one past the last seed of each generation
    std::map<pid_t, Running> m_running;
    std::ofstream m_findings;
    uint64_t m_done = 0;
    uint64_t m_found = 0;
};

// Under AddressSanitizer the address-space cap is off; its own RSS limit stands in.
void limitSanitizedChildren(const Limits& limits)
{
    if (testsupport::addressSpaceLimitApplies())
        return;
    const char* old = std::getenv("ASAN_OPTIONS");
    std::string options = old ? std::string(old) + ":" : std::string();
    options += "hard_rss_limit_mb=" + std::to_string(2 * (limits.memoryBytes >> 20)) +
               ":allocator_may_return_null=1";
    setenv("ASAN_OPTIONS", options.c_str(), 1);
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: palimo_fuzz [--seed S] [--inputs N] [--first I] [--jobs J] "
                             "[--seconds T] [--memory MB] [--out DIR] [--runnel PATH]\n");
        return 2;
    }
    const auto began = std::chrono::steady_clock::now();
    o.out = fs::absolute(o.out).lexically_normal().string(); // runnel gets absolute paths
    fs::remove_all(o.out + "/work");
    fs::create_directories(o.out + "/seeds");
    limitSanitizedChildren(o.limits);
    Campaign campaign(o, makeSeeds(o.out + "/seeds"));
    campaign.openFindings();
    std::printf("palimo_fuzz: seed %llu, inputs %llu..%llu, %u jobs, %u s and %zu MB per step\n",
                (unsigned long long)o.seed, (unsigned long long)o.first,
                (unsigned long long)(o.first + o.inputs - 1), o.jobs, o.limits.seconds,
                o.limits.memoryBytes >> 20);
    std::fflush(stdout);
    for (uint64_t i = o.first; i < o.first + o.inputs; ++i) {
        while (campaign.running() >= o.jobs)
            campaign.finishOne();
        campaign.start(i);
        if ((i - o.first + 1) % 100 == 0) {
            std::printf("... %llu started\n", (unsigned long long)(i - o.first + 1));
            std::fflush(stdout);
        }
    }
    while (campaign.running() > 0)
        campaign.finishOne();
    fs::remove_all(o.out + "/work");
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("palimo_fuzz: %llu inputs in %.0f s, %llu with findings (%s/findings.txt)\n",
                (unsigned long long)campaign.done(), seconds,
                (unsigned long long)campaign.found(), o.out.c_str());
    return campaign.found() == 0 ? 0 : 1;
}
