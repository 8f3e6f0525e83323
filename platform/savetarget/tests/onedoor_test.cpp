// Every file the programs write goes through savetarget (directly, or through the reader's
// saveFileWhole / saveFileCopyWhole / savePictureWhole / moveFileNoFollow): this reads the
// sources of the programs and libraries and fails on any write that opens a path on its own,
// since such a write follows a link planted at the name, writes into another user's file and
// hands another user's FIFO the content. A few writes are safe by other means; each is listed
// below with the reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <initializer_list>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Allowed {
    const char* file; // relative to the source tree
    const char* what; // the finding's kind, as the scan names it
    const char* why;
};

// Writes that do not go through the door, each for a reason that holds without it.
const Allowed kAllowed[] = {
    {"palimo/shell/start/singleapplication.cpp", "open O_CREAT",
     "the instance lock in the user's runtime folder, opened without following a link and "
     "never written"},
    {"palimo/foundation/files/safepaths.cpp", "open O_CREAT",
     "the private temporary folder's lock, inside the 0700 folder the program makes itself, "
     "opened without following a link"},
    {"platform/docora/enginelog.cpp", "open O_CREAT",
     "an append-only log the developer names, opened without following a link"},
    {"platform/docora/trace.cpp", "open O_CREAT",
     "the engine's trace, append-only, opened without following a link and checked to be the "
     "user's own regular file"},
    {"tessel/api/logger.cpp", "open O_CREAT",
     "an append-only log the developer names, opened without following a link"},
    {"platform/ocrhelper/main.cpp", "open O_CREAT",
     "the recogniser's result beside the picture, a program without the reader's libraries: "
     "opened without following a link or waiting for a FIFO's reader, and written only into the "
     "user's own regular file, narrowed to 0600"},
    {"palimo/tools/extract/extractpagedialogrun.cpp", "open for writing",
     "a probe whether another program holds the document: opened, locked and closed, nothing "
     "written"},
    {"platform/ocrhelper/stderrguard.cpp", "open for writing",
     "the null device, to silence the recogniser's own messages"},
    {"palimo/helpdoc/makehelp.cpp", "QPdfWriter",
     "a build step that writes the help document into the build folder"},
};

const char* const kScannedFolders[] = {"palimo", "platform", "tessel", "harrow", "runnel", "keelan"};

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The source with its comments blanked (line breaks kept, so line numbers stay); string and
// character literals stay, since they hold the modes of fopen and the picture formats.
std::string withoutComments(const std::string& s) {
    std::string out = s;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '"' || s[i] == '\'') {
            if (s[i] == '"' && i > 0 && s[i - 1] == 'R') { // raw string: R"(...)"
                const size_t open = s.find('(', i);
                const std::string close = ")" + s.substr(i + 1, open - i - 1) + "\"";
                const size_t end = s.find(close, open);
                i = end == std::string::npos ? s.size() : end + close.size() - 1;
                continue;
            }
            const char quote = s[i];
            for (++i; i < s.size() && s[i] != quote; ++i)
                if (s[i] == '\\')
                    ++i;
        } else if (s.compare(i, 2, "//") == 0) {
            for (; i < s.size() && s[i] != '\n'; ++i)
                out[i] = ' ';
        } else if (s.compare(i, 2, "/*") == 0) {
            const size_t end = s.find("*/", i + 2);
            const size_t stop = end == std::string::npos ? s.size() : end + 2;
            for (; i < stop; ++i)
                if (s[i] != '\n')
                    out[i] = ' ';
            --i;
        }
    }
    return out;
}

// The argument text of the call whose "(" is at open, to its matching ")".
std::string argumentsAt(const std::string& code, size_t open) {
    int depth = 0;
    for (size_t i = open; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '"' || c == '\'') {
            for (++i; i < code.size() && code[i] != c; ++i)
                if (code[i] == '\\')
                    ++i;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            return code.substr(open + 1, i - open - 1);
        }
    }
    return code.substr(open + 1);
}

std::string trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r\n");
    const size_t b = s.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

bool isWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Calls fn with the position of every whole-word occurrence of word in code. Plain searching:
// a regular expression over whole files would make the scan take seconds.
template <typename Fn>
void forEachWord(const std::string& code, const std::string& word, Fn fn) {
    for (size_t at = code.find(word); at != std::string::npos; at = code.find(word, at + 1)) {
        const size_t end = at + word.size();
        if ((at == 0 || !isWordChar(code[at - 1])) && (end >= code.size() || !isWordChar(code[end])))
            fn(at);
    }
}

size_t skipSpaceBack(const std::string& code, size_t at) { // at: one past; returns one past
    while (at > 0 && std::isspace(static_cast<unsigned char>(code[at - 1])))
        --at;
    return at;
}

size_t skipSpace(const std::string& code, size_t at) {
    while (at < code.size() && std::isspace(static_cast<unsigned char>(code[at])))
        ++at;
    return at;
}

// Names declared in code with one of the types (a variable, member, parameter or pointer).
std::set<std::string> namesOfType(const std::string& code, std::initializer_list<const char*> types) {
    static const std::regex declared("\\s*>?\\s*(?:const\\s*)?[*&]?\\s*(\\w+)\\s*[;,=({)\\[]");
    std::set<std::string> names;
    for (const char* type : types)
        forEachWord(code, type, [&](size_t at) {
            const std::string after = code.substr(at + std::strlen(type), 80);
            std::smatch m;
            if (std::regex_search(after, m, declared, std::regex_constants::match_continuous))
                names.insert(m[1].str());
        });
    return names;
}

struct Finding {
    std::string file;
    int line;
    std::string what;
    std::string text;
};

// Compiled once per pattern: the scan asks the same few many thousand times.
bool hasWord(const std::string& text, const char* pattern) {
    static std::map<const char*, std::regex> compiled;
    auto at = compiled.find(pattern);
    if (at == compiled.end())
        at = compiled.emplace(pattern, std::regex(pattern)).first;
    return std::regex_search(text, at->second);
}

// Every write in the file at relative path rel (with its own header's declarations, for the
// types of its members) that opens a path without the door.
std::vector<Finding> writesIn(const std::string& rel, const std::string& code,
                              const std::string& declarations) {
    std::vector<Finding> found;
    const auto lineAt = [&](size_t at) {
        return 1 + int(std::count(code.begin(), code.begin() + long(at), '\n'));
    };
    const auto add = [&](size_t at, const std::string& what) {
        const size_t start = code.rfind('\n', at) + 1;
        found.push_back({rel, lineAt(at), what, trimmed(code.substr(start, code.find('\n', at) - start))});
    };

    const std::set<std::string> files = namesOfType(declarations, {"QFile", "QTemporaryFile", "QDir"});
    const std::set<std::string> pictures = namesOfType(declarations, {"QImage", "QPixmap", "QPicture"});
    const std::set<std::string> buffers = namesOfType(declarations, {"QBuffer"});
    const auto lineBefore = [&](size_t at) {
        const size_t start = code.rfind('\n', at) + 1;
        return code.substr(start, at - start);
    };

    for (const char* name : {"QSaveFile", "ofstream", "QPdfWriter", "QImageWriter"})
        forEachWord(code, name, [&](size_t at) { add(at, name); });

    // Calls of these names: what comes before the name tells a member call (receiver. or
    // receiver->), a call of QFile's own (QFile::) and a plain function (open, ::open).
    for (const char* name : {"open", "rename", "copy", "link", "save", "fopen", "fopen64",
                             "freopen", "open64", "openat", "creat"}) {
        const std::string call = name;
        forEachWord(code, call, [&](size_t at) {
            const size_t paren = skipSpace(code, at + call.size());
            if (paren >= code.size() || code[paren] != '(')
                return;
            const std::string args = argumentsAt(code, paren);
            const size_t b = skipSpaceBack(code, at);
            const bool dot = b >= 1 && code[b - 1] == '.';
            const bool arrow = b >= 2 && code.compare(b - 2, 2, "->") == 0;
            const bool scope = b >= 2 && code.compare(b - 2, 2, "::") == 0;
            if (dot || arrow) {
                const size_t r = skipSpaceBack(code, b - (dot ? 1 : 2));
                std::string receiver = ")";
                if (r > 0 && code[r - 1] != ')' && code[r - 1] != ']') {
                    size_t from = r;
                    while (from > 0 && isWordChar(code[from - 1]))
                        --from;
                    receiver = code.substr(from, r - from);
                }
                const bool chained = receiver == ")";
                if (call == "open") {
                    if (!buffers.count(receiver) &&
                        hasWord(args, "\\b(WriteOnly|ReadWrite|Append|Truncate)\\b") &&
                        !hasWord(args, "\\bNewOnly\\b"))
                        add(at, "QFile::open for writing");
                } else if (call == "rename" || call == "copy" || call == "link") {
                    if (files.count(receiver) ||
                        (chained && hasWord(lineBefore(at), "\\b(QDir|QFile)\\(")))
                        add(at, "QFile::" + call);
                } else if (call == "save") {
                    const std::string first = trimmed(args);
                    if (first.empty() || first[0] == '&' || first[0] == '*')
                        return; // into a device (a QBuffer), or the painter's state
                    if (pictures.count(receiver) ||
                        hasWord(args, "\"(PNG|png|JPG|jpg|JPEG|jpeg|BMP|bmp)\"") ||
                        (chained && hasWord(lineBefore(at), "\\b(grab|toImage|QImage|QPixmap|scaled)\\b")))
                        add(at, "picture save to a path");
                }
                return;
            }
            std::string qualifier;
            if (scope) {
                size_t from = b - 2;
                while (from > 0 && isWordChar(code[from - 1]))
                    --from;
                qualifier = code.substr(from, b - 2 - from);
            }
            if (call == "rename" || call == "copy" || call == "link") {
                if (qualifier == "QFile")
                    add(at, "QFile::" + call);
            } else if (call == "fopen" || call == "fopen64" || call == "freopen") {
                if (hasWord(args, ",\\s*\"[^\"]*[wa+][^\"]*\""))
                    add(at, "fopen for writing");
            } else if (call != "save" && (qualifier.empty() || qualifier == "std")) {
                // POSIX open/openat/creat that may create or write a path; a new name only
                // (O_EXCL) can neither follow a link nor write into what is there.
                const bool creates = call == "creat" || hasWord(args, "\\bO_CREAT\\b");
                const bool writes = hasWord(args, "\\b(O_WRONLY|O_RDWR|O_TRUNC|O_APPEND)\\b");
                if ((creates || writes) && !hasWord(args, "\\bO_EXCL\\b") &&
                    !hasWord(args, "\\bO_TMPFILE\\b"))
                    add(at, creates ? "open O_CREAT" : "open for writing");
            }
        });
    }
    return found;
}

bool isTestPath(const fs::path& rel) {
    for (const fs::path& part : rel)
        if (part == "tests" || part == "test" || part == "fuzz" || part == "bench")
            return true;
    return false;
}

std::vector<Finding> scanTree(const fs::path& root) {
    std::vector<Finding> all;
    for (const char* folder : kScannedFolders) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const fs::path rel = fs::relative(entry.path(), root);
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".cc") ||
                isTestPath(rel) || rel.string().rfind("platform/savetarget/", 0) == 0)
                continue;
            const std::string code = withoutComments(readAll(entry.path()));
            std::string declarations = code;
            fs::path header = entry.path();
            header.replace_extension(".h");
            if (ext != ".h" && fs::exists(header))
                declarations += withoutComments(readAll(header));
            for (Finding& f : writesIn(rel.string(), code, declarations))
                all.push_back(std::move(f));
        }
    }
    return all;
}

bool isAllowed(const Finding& f) {
    return std::any_of(std::begin(kAllowed), std::end(kAllowed),
                       [&](const Allowed& a) { return f.file == a.file && f.what == a.what; });
}

TEST(OneDoor, NoSourceWritesAFileAroundTheSaveDecision) {
    const std::vector<Finding> all = scanTree(PALIMO_SOURCE_DIR);
    std::ostringstream bypass;
    for (const Finding& f : all)
        if (!isAllowed(f))
            bypass << "  " << f.file << ":" << f.line << ": " << f.what << ": " << f.text << "\n";
    EXPECT_TRUE(bypass.str().empty()) << "writes that bypass savetarget (use saveFileWhole, "
                                   "saveFileCopyWhole, savePictureWhole, moveFileNoFollow or "
                                   "savetarget::Save):\n"
                                << bypass.str();
    // An entry the scan no longer meets is stale: the list says only what is there.
    for (const Allowed& a : kAllowed) {
        const bool met = std::any_of(all.begin(), all.end(), [&](const Finding& f) {
            return f.file == a.file && f.what == a.what;
        });
        EXPECT_TRUE(met) << "allowed but not found: " << a.file << " (" << a.what << ")";
    }
}

// The scan itself: each kind of write it must see, in a line of its own, and the look-alikes
// that write nothing.
TEST(OneDoor, TheScanSeesEachKindOfWriteAndNotItsLookAlikes) {
    struct Case {
        const char* code;
        const char* what; // empty: nothing to find
    };
    const Case cases[] = {
        {"QFile f(p); f.open(QIODevice::WriteOnly);", "QFile::open for writing"},
        {"QFile f(p); f.open(QIODevice::ReadWrite | QIODevice::Append);", "QFile::open for writing"},
        {"file->open(QFile::WriteOnly | QFile::Truncate);", "QFile::open for writing"},
        {"QFile f(p); f.open(QIODevice::ReadOnly);", ""},
        {"QBuffer b; b.open(QIODevice::WriteOnly);", ""},
        {"QFile f(p); f.open(QIODevice::WriteOnly | QIODevice::NewOnly);", ""},
        {"QImage image; image.save(path, \"JPG\");", "picture save to a path"},
        {"QPixmap m_picture; void f() { m_picture.save(path); }", "picture save to a path"},
        {"widget->grab().save(path);", "picture save to a path"},
        {"QImage image; image.save(&buffer, \"PNG\");", ""},
        {"painter.save();", ""},
        {"QFile::rename(a, b);", "QFile::rename"},
        {"QFile::copy(a, b);", "QFile::copy"},
        {"QFile file(a); file.rename(b);", "QFile::rename"},
        {"QDir().rename(a, b);", "QFile::rename"},
        {"QImage copy = image.copy(rect);", ""},
        {"QSaveFile out(p);", "QSaveFile"},
        {"std::ofstream out(p);", "ofstream"},
        {"FILE* f = fopen(p, \"wb\");", "fopen for writing"},
        {"FILE* f = std::fopen(p, \"a+\");", "fopen for writing"},
        {"FILE* f = std::fopen(p, \"rb\");", ""},
        {"int fd = ::open(p, O_WRONLY | O_CREAT | O_TRUNC, 0644);", "open O_CREAT"},
        {"int fd = open(p, O_RDONLY | O_CREAT, 0600);", "open O_CREAT"},
        {"int fd = ::open(p, O_WRONLY | O_TRUNC);", "open for writing"},
        {"int fd = ::open(p, O_RDWR | O_CREAT | O_EXCL, 0600);", ""},
        {"int fd = ::open(p, O_RDONLY);", ""},
        {"// QFile::rename(a, b);", ""},
        {"bool Save::open(const std::string& target, mode_t mode = 0666);", ""},
    };
    for (const Case& c : cases) {
        const std::string code = withoutComments(c.code);
        const std::vector<Finding> found = writesIn("x.cpp", code, code);
        if (*c.what == '\0') {
            EXPECT_TRUE(found.empty()) << c.code << " gave " << found.front().what;
        } else {
            ASSERT_EQ(found.size(), 1u) << c.code;
            EXPECT_EQ(found.front().what, c.what) << c.code;
        }
    }
}

} // namespace
