// Every file the programs write goes through savetarget (directly, or through the reader's
// saveFileWhole / saveFileCopyWhole / savePictureWhole / moveFileNoFollow): this reads the
// sources of the programs and libraries and fails on any write that opens a path on its own,
// since such a write follows a link planted at the name, writes into another user's file and
// hands another user's FIFO the content. A few writes are safe by other means; each is listed
// below with the reason. A mode or flags the scan cannot read where the call stands (a variable,
// a parameter) count as writing. A save() is judged by what it is given, not by what saves: a
// picture comes from anywhere (a function elsewhere, an element, an alias of its type), so any
// save into something but a device, stream or store of the program's own counts as a path.
#include "tempfolder.h"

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
    const char* file; // relative to the source tree; a folder ("a/b/") stands for every file in it
    const char* what; // the finding's kind, as the scan names it
    const char* why;
    const char* code = nullptr; // when set, only a finding whose line holds this text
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
    {"platform/cefview/engine/cefwebdownload.cpp", "engine download to a path",
     "the browser engine writes a download into a new folder of the program's own (mkdtemp, "
     "the user's alone) inside the user's private folder, never beside the target; the "
     "received file is put at the target by savetarget",
     "setDownloadDirectory(stagingPath)"},
    {"palimo/search/pictures/customlabel.cpp", "save to a path",
     "the word processor inserts the picture, read from its path, into the document it has "
     "open and saves that document itself; the program opens no file",
     "word->save("},
    {"platform/markup/markup.cpp", "save to a path",
     "the XML document written into a string in memory (a pugixml writer)", "d->doc.save(out"},
    {"palimo/print/dialog/printdialogsettings.cpp", "settings file at a path",
     "the print dialog's settings inside the private temporary folder (0700, the user's own), "
     "where no other user can plant a link or swap a file"},
    {"platform/desktop/desktopregistry.cpp", "settings file at a path",
     "Windows only: the registry under an HKEY root, no file"},
    {"tessel/api/logger.cpp", "rename",
     "the log's rotation inside the user's private folder, where no other user can put a file "
     "at the target"},
    {"palimo/shell/start/singleapplication.cpp", "QLockFile",
     "Windows only, where files cannot be locked as on Linux: the instance guard in the user's "
     "own runtime folder, which QLockFile makes as a new file"},
    {"palimo/foundation/files/safepaths.cpp", "mode change on a path",
     "the private temporary folder narrowed to 0700 after lstat found it a real folder of the "
     "user's own, which no other user can replace"},
    {"palimo/shell/accounts/mainwindowcloud.cpp", "mode change on a path",
     "the cloud drive's folder inside the user's own data folder, where no other user can plant "
     "a link; the mode is only narrowed to the owner's"},
    {"palimo/foundation/files/fileoperations.cpp", "time change on a path",
     "the time of a copy just made whole by saveFileCopyWhole, set on the name itself without "
     "following a link (AT_SYMLINK_NOFOLLOW); no content is written"},
    {"palimo/foundation/data/", "database at a path",
     "the database layer: the one place the reader opens its databases, each at a path of its "
     "own data folders"},
};

const char* const kScannedFolders[] = {"palimo", "platform", "tessel", "harrow", "runnel", "keelan"};
// Every source of C and C++, whatever its extension says.
const char* const kSourceExtensions[] = {".c",  ".cc",  ".cpp", ".cxx", ".h",
                                         ".hh", ".hpp", ".hxx", ".inl"};

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Where the string or character literal whose quote is at at ends: its closing quote.
size_t literalEnd(const std::string& s, size_t at) {
    size_t i = at + 1;
    for (; i < s.size() && s[i] != s[at]; ++i)
        if (s[i] == '\\')
            ++i;
    return i;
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
            i = literalEnd(s, i);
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

// The text between the "(" (or "{") at open and its matching ")" (or "}").
std::string argumentsAt(const std::string& code, size_t open) {
    const char opening = code[open];
    const char closing = opening == '{' ? '}' : ')';
    int depth = 0;
    for (size_t i = open; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '"' || c == '\'') {
            i = literalEnd(code, i);
        } else if (c == opening) {
            ++depth;
        } else if (c == closing && --depth == 0) {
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

size_t wordEnd(const std::string& s, size_t at) {
    while (at < s.size() && isWordChar(s[at]))
        ++at;
    return at;
}

// Whether the name at at follows "." or "->": a member's.
bool isMemberAt(const std::string& s, size_t at) {
    const size_t b = skipSpaceBack(s, at);
    return (b >= 1 && s[b - 1] == '.') || (b >= 2 && s.compare(b - 2, 2, "->") == 0);
}

// Compiled once per pattern: the scan asks the same few many thousand times.
bool hasWord(const std::string& text, const char* pattern) {
    static std::map<const char*, std::regex> compiled;
    auto at = compiled.find(pattern);
    if (at == compiled.end())
        at = compiled.emplace(pattern, std::regex(pattern)).first;
    return std::regex_search(text, at->second);
}

// The expression from at to the ";" (or the "," or ")" that closes what holds it) that ends it.
std::string expressionAt(const std::string& code, size_t at) {
    int depth = 0;
    for (size_t i = at; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '"' || c == '\'') {
            i = literalEnd(code, i);
        } else if (c == '(' || c == '[' || c == '{') {
            ++depth;
        } else if ((c == ')' || c == ']' || c == '}') && --depth < 0) {
            return code.substr(at, i - at);
        } else if ((c == ';' || c == ',') && depth == 0) {
            return code.substr(at, i - at);
        }
    }
    return code.substr(at);
}

// The arguments of an argument text, each trimmed; none for an empty text.
std::vector<std::string> splitArguments(const std::string& args) {
    std::vector<std::string> parts;
    for (size_t from = 0; !trimmed(args).empty() && from <= args.size();) {
        const std::string part = expressionAt(args, from);
        parts.push_back(trimmed(part));
        from += part.size() + 1;
    }
    return parts;
}

bool isDirectiveLine(const std::string& code, size_t at) {
    const size_t start = skipSpace(code, code.rfind('\n', at) + 1);
    return start < code.size() && code[start] == '#';
}

// The values code gives name where it declares it a constant ("const int flags = O_RDONLY;",
// "constexpr char kMode[] = "rb";"), one per declaration; none for a variable or a parameter,
// whose value is set where the scan does not look.
std::vector<std::string> constantValues(const std::string& code, const std::string& name) {
    std::vector<std::string> values;
    forEachWord(code, name, [&](size_t at) {
        size_t eq = skipSpace(code, at + name.size());
        if (code.compare(eq, 2, "[]") == 0)
            eq = skipSpace(code, eq + 2);
        if (eq >= code.size() || code[eq] != '=' || code.compare(eq, 2, "==") == 0)
            return;
        const size_t start = code.find_last_of(";{}(,", at);
        if (start != std::string::npos && (code[start] == '(' || code[start] == ','))
            return; // a parameter's default
        const size_t from = start == std::string::npos ? 0 : start + 1;
        if (hasWord(code.substr(from, at - from), "\\b(const|constexpr)\\b"))
            values.push_back(expressionAt(code, eq + 1));
    });
    return values;
}

using WordTest = bool (*)(const std::string&);

// Words that name or convert a kind of mode without holding one.
bool isNeutral(const std::string& word) {
    static const std::set<std::string> words = {
        "std",           "ios",         "ios_base",    "openmode", "QIODevice",
        "QIODeviceBase", "QFile",       "QFileDevice", "OpenMode", "OpenModeFlag",
        "QFlags",        "static_cast", "int",         "unsigned", "char",
        "const",         "true",        "false",       "nullptr"};
    return words.count(word) > 0;
}

bool isPosixFlag(const std::string& word) {
    return word.compare(0, 2, "O_") == 0 || isNeutral(word);
}

bool isQtMode(const std::string& word) {
    static const std::set<std::string> words = {"NotOpen", "ReadOnly",    "WriteOnly", "ReadWrite",
                                                "Append",  "Truncate",    "Text",      "Unbuffered",
                                                "NewOnly", "ExistingOnly"};
    return words.count(word) > 0 || isNeutral(word);
}

bool isStreamMode(const std::string& word) {
    static const std::set<std::string> words = {"in",  "out",    "app",      "trunc",
                                                "ate", "binary", "noreplace"};
    return words.count(word) > 0 || isNeutral(word);
}

// expr with every name in it that is not a word of the mode (known) replaced by the value code
// gives it as a constant, into value; false when a name has no such value: what it holds cannot
// be read here. Members of a name (mode.c_str()) and qualifiers (QIODevice::) stay as they are.
bool resolved(const std::string& code, const std::string& expr, WordTest known, std::string& value,
              int depth = 0) {
    if (depth > 4)
        return false;
    for (size_t i = 0; i < expr.size();) {
        const char c = expr[i];
        if (c == '"' || c == '\'') {
            const size_t end = literalEnd(expr, i);
            value += expr.substr(i, end + 1 - i);
            i = end + 1;
            continue;
        }
        if (!isWordChar(c)) {
            value += c;
            ++i;
            continue;
        }
        const size_t end = wordEnd(expr, i);
        const std::string word = expr.substr(i, end - i);
        const bool member = isMemberAt(expr, i);
        const bool qualifies = expr.compare(skipSpace(expr, end), 2, "::") == 0;
        value += ' ';
        if (member || qualifies || std::isdigit(static_cast<unsigned char>(c)) || known(word)) {
            value += word;
        } else {
            const std::vector<std::string> values = constantValues(code, word);
            if (values.empty())
                return false;
            for (const std::string& v : values)
                if (!resolved(code, v, known, value, depth + 1))
                    return false;
        }
        i = end;
    }
    return true;
}

// The bits of the numbers a mode's value is written with (QIODevice::OpenMode(2), 01101, 0x10);
// 0 when it has none.
long long numberBits(const std::string& value) {
    static const std::regex number("\\b(0[xX][0-9a-fA-F]+|[0-9]+)\\b");
    long long bits = 0;
    for (std::sregex_iterator it(value.begin(), value.end(), number), end; it != end; ++it)
        bits |= std::stoll(it->str(), nullptr, 0);
    return bits;
}

// Whether an expression (the value of an auto declaration) is one of types: made as one
// (QFile(...), new QFile(...), std::make_unique<QFile>(...)) or a name known to be one (a
// variable, a function of the file's); not what a member call at its end gives.
bool isValueOf(const std::string& value, const std::set<std::string>& types,
               const std::set<std::string>& known) {
    static const std::set<std::string> wrappers = {
        "new",        "std",         "make_unique",    "make_shared",
        "const",      "static_cast", "QSharedPointer", "QScopedPointer",
        "unique_ptr", "shared_ptr"};
    std::string head;
    std::string lastCall;
    for (size_t i = 0; i < value.size();) {
        if (value[i] == '(') { // what is inside a call does not decide what it gives
            i += argumentsAt(value, i).size() + 2;
            continue;
        }
        if (!isWordChar(value[i])) {
            ++i;
            continue;
        }
        const size_t end = wordEnd(value, i);
        const std::string word = value.substr(i, end - i);
        if (head.empty() && !wrappers.count(word))
            head = word;
        const bool member = isMemberAt(value, i);
        if (member && skipSpace(value, end) < value.size() && value[skipSpace(value, end)] == '(')
            lastCall = word;
        i = end;
    }
    return lastCall.empty() && (types.count(head) || known.count(head));
}

// Adds to names those declared auto in code whose value is one of types (isValueOf), in the
// order they come, so that one made from another counts too.
void addAutoNames(const std::string& code, const std::set<std::string>& types,
                  std::set<std::string>& names) {
    static const std::regex declared("\\s*[*&]*\\s*(\\w+)\\s*=[^=]");
    forEachWord(code, "auto", [&](size_t at) {
        const std::string after = code.substr(at + 4, 80);
        std::smatch m;
        if (!std::regex_search(after, m, declared, std::regex_constants::match_continuous))
            return;
        const size_t value = at + 4 + size_t(m.length(0)) - 1;
        if (isValueOf(expressionAt(code, value), types, names))
            names.insert(m[1].str());
    });
}

// The names code reaches std::filesystem by: the namespace itself and its aliases
// ("namespace fs = std::filesystem;").
std::set<std::string> filesystemNames(const std::string& code) {
    static const std::regex alias(
        "\\s*(\\w+)\\s*=\\s*(?:::)?\\s*std\\s*::\\s*(?:experimental\\s*::\\s*)?filesystem\\b");
    std::set<std::string> names = {"filesystem"};
    forEachWord(code, "namespace", [&](size_t at) {
        const std::string after = code.substr(at + 9, 80);
        std::smatch m;
        if (std::regex_search(after, m, alias, std::regex_constants::match_continuous))
            names.insert(m[1].str());
    });
    return names;
}

const char* const kCalls[] = {
    // Files opened, moved and saved by the program itself.
    "open", "open64", "openat", "creat", "fopen", "fopen64", "freopen", "rename", "copy",
    "copy_file", "link", "save", "resize", "truncate", "truncate64", "resize_file", "renameat",
    "renameat2", "syscall",
    // A path's mode changed: through a link planted at the name, another user's file's.
    "chmod", "lchmod", "fchmodat", "permissions", "setPermissions",
    // Links and FIFOs made at a path, its owner and times changed: through a link planted there.
    "create_symlink", "create_directory_symlink", "create_hard_link", "symlink", "symlinkat",
    "linkat", "mkfifo", "mkfifoat", "mknod", "mknodat", "chown", "lchown", "fchownat", "utime",
    "utimes", "lutimes", "futimesat", "utimensat", "last_write_time",
    // Compressed files opened at a path, and other programs run to write.
    "gzopen", "gzopen64", "system", "popen", "execute", "start", "startDetached", "setProgram",
    // Paths handed to something that writes there itself.
    "printToPdf", "setDownloadDirectory", "setDownloadPath", "setPath", "setCacheDirectory",
    "setStandardOutputFile", "setStandardErrorFile", "setOutputFileName", "setDatabaseName",
    "sqlite3_open", "sqlite3_open_v2", "sqlite3_open16", "save_file", "setFileName"};

// One file's writes that open a path without the door: the names it declares of the types that
// matter first (with its own header's declarations, for the types of its members), then every
// type and call that writes.
class FileScan {
public:
    FileScan(const std::string& rel, const std::string& code, const std::string& declarations);
    std::vector<Finding> findings();

private:
    void add(size_t at, const std::string& what);
    std::string lineBefore(size_t at) const;
    std::string statementBefore(size_t at) const;
    size_t qualifiedStart(size_t at) const;
    bool isDeclarationAt(size_t at) const;
    void typeWords();
    void engineWriters();
    void pdfWriterWord(size_t at);
    bool isSink(const std::string& arg) const;
    void processRun(size_t at, const std::string& program);
    void shellRun(size_t at, const std::string& line, bool fed);
    void streamWord(size_t at, bool buffer);
    void settingsWord(size_t at);
    void lockFileWord(size_t at);
    std::vector<std::string> madeWith(size_t at) const;
    void systemCall(size_t at, const std::string& args);
    void streamOpen(size_t at, const std::string& args);
    bool streamWrites(const std::string& mode) const;
    void call(const std::string& name, size_t at);
    bool targetSetter(const std::string& call, size_t at, const std::string& args);
    void memberCall(const std::string& call, size_t at, const std::string& args,
                    const std::string& receiver);
    void fileOpen(size_t at, const std::string& args, const std::string& receiver);
    void plainCall(const std::string& call, size_t at, const std::string& args,
                   const std::string& qualifier, bool global);
    void filesystemCopy(const std::string& call, size_t at, const std::string& args,
                        const std::string& qualifier);
    void fopenCall(size_t at, const std::string& args, const std::string& what);
    void posixOpen(const std::string& call, size_t at, const std::string& args, bool global);

    const std::string& m_rel;
    const std::string& m_code;
    std::set<std::string> m_files;   // renamed and copied as QFile and QDir do
    std::set<std::string> m_devices; // opened as QFile
    std::set<std::string> m_sinks;   // what a save() may write into: devices, streams, stores
    std::set<std::string> m_buffers;
    // The browser engine opens a path it is given itself: a page printed to a path, a download
    // given its folder (the name alone stays inside that folder).
    std::set<std::string> m_pages;
    std::set<std::string> m_downloads; // a download item writes to the path it is given
    std::set<std::string> m_svgs;      // an SVG generator writes to the file it is named
    std::set<std::string> m_texts;
    std::set<std::string> m_modes;   // open modes held in names
    std::set<std::string> m_formats; // settings formats held in names
    std::set<std::string> m_streams; // std::fstream and std::filebuf, opened by open()
    std::set<std::string> m_filesystems;
    bool m_usesFilesystem;
    bool m_includesFcntl;
    bool m_includesUnistd;
    std::vector<Finding> m_found;
};

FileScan::FileScan(const std::string& rel, const std::string& code, const std::string& declarations)
    : m_rel(rel), m_code(code),
      m_files(namesOfType(declarations, {"QFile", "QTemporaryFile", "QDir"})),
      m_devices(namesOfType(declarations, {"QFile", "QTemporaryFile", "QFileDevice", "QIODevice"})),
      m_sinks(namesOfType(declarations,
                          {"QBuffer", "QIODevice", "QTextStream", "QDataStream", "QXmlStreamWriter",
                           "QSettings", "ostream", "ostringstream", "stringstream"})),
      m_buffers(namesOfType(declarations, {"QBuffer"})),
      m_pages(namesOfType(declarations, {"QWebEnginePage", "CefPage"})),
      m_downloads(namesOfType(declarations, {"QWebEngineDownloadItem"})),
      m_svgs(namesOfType(declarations, {"QSvgGenerator"})),
      m_texts(namesOfType(declarations, {"QString"})),
      m_modes(namesOfType(declarations, {"OpenMode", "OpenModeFlag"})),
      m_formats(namesOfType(declarations, {"Format"})), m_filesystems(filesystemNames(code)),
      m_usesFilesystem(code.find("filesystem") != std::string::npos),
      m_includesFcntl(code.find("fcntl.h") != std::string::npos),
      m_includesUnistd(code.find("unistd.h") != std::string::npos) {
    addAutoNames(code, {"QFile", "QTemporaryFile", "QDir"}, m_files);
    addAutoNames(code, {"QFile", "QTemporaryFile"}, m_devices);
    addAutoNames(code, {"QSvgGenerator"}, m_svgs);
}

std::vector<Finding> FileScan::findings() {
    typeWords();
    engineWriters();
    for (const char* name : kCalls) {
        const std::string call = name;
        forEachWord(m_code, call, [&](size_t at) { this->call(call, at); });
    }
    return std::move(m_found);
}

void FileScan::add(size_t at, const std::string& what) {
    const size_t start = m_code.rfind('\n', at) + 1;
    const int line = 1 + int(std::count(m_code.begin(), m_code.begin() + long(at), '\n'));
    m_found.push_back(
        {m_rel, line, what, trimmed(m_code.substr(start, m_code.find('\n', at) - start))});
}

// The statement before at, back to its ";" and at most to the start of the line before.
std::string FileScan::statementBefore(size_t at) const {
    const size_t line = m_code.rfind('\n', at);
    const size_t previous = line == std::string::npos || line == 0 ? 0 : m_code.rfind('\n', line - 1) + 1;
    const size_t semicolon = m_code.rfind(';', at);
    const size_t from = semicolon == std::string::npos ? previous : std::max(previous, semicolon + 1);
    return m_code.substr(from, at - from);
}

std::string FileScan::lineBefore(size_t at) const {
    const size_t start = m_code.rfind('\n', at) + 1;
    return m_code.substr(start, at - start);
}

// Where the name at at begins with its qualifiers (std::filesystem::copy, ::open).
size_t FileScan::qualifiedStart(size_t at) const {
    for (;;) {
        const size_t b = skipSpaceBack(m_code, at);
        if (b < 2 || m_code.compare(b - 2, 2, "::") != 0)
            return at;
        const size_t w = skipSpaceBack(m_code, b - 2);
        size_t from = w;
        while (from > 0 && isWordChar(m_code[from - 1]))
            --from;
        if (from == w)
            return b - 2;
        at = from;
    }
}

// Whether the name starting at at is declared or defined there rather than called: a type
// stands before it (bool open(...), Writer& open(...), const ProbeOpen open(path)).
bool FileScan::isDeclarationAt(size_t at) const {
    const size_t b = skipSpaceBack(m_code, at);
    if (b == 0)
        return false;
    const char c = m_code[b - 1];
    if (c == '&' || c == '*') {
        const size_t t = skipSpaceBack(m_code, b - 1);
        return t > 0 && (isWordChar(m_code[t - 1]) || m_code[t - 1] == '>');
    }
    if (!isWordChar(c))
        return false;
    size_t from = b;
    while (from > 0 && isWordChar(m_code[from - 1]))
        --from;
    static const std::set<std::string> statements = {"return",    "else",     "case", "throw",
                                                     "co_return", "co_await", "do"};
    return statements.count(m_code.substr(from, b - from)) == 0;
}

// Types that write whatever they are given, and the streams that write by their mode.
void FileScan::typeWords() {
    for (const char* name : {"QSaveFile", "QImageWriter", "QTextDocumentWriter", "ofstream",
                             "wofstream", "basic_ofstream"})
        forEachWord(m_code, name, [&](size_t at) {
            if (!isDirectiveLine(m_code, at))
                add(at, name);
        });
    forEachWord(m_code, "QSettings", [&](size_t at) { settingsWord(at + 9); });
    forEachWord(m_code, "QPdfWriter", [&](size_t at) { pdfWriterWord(at + 10); });
    forEachWord(m_code, "QLockFile", [&](size_t at) {
        if (!isDirectiveLine(m_code, at))
            lockFileWord(at + 9);
    });
    for (const char* name :
         {"fstream", "wfstream", "basic_fstream", "filebuf", "wfilebuf", "basic_filebuf"}) {
        const bool buffer = std::strstr(name, "filebuf") != nullptr;
        forEachWord(m_code, name, [&](size_t at) {
            if (!isDirectiveLine(m_code, at))
                streamWord(at + std::strlen(name), buffer);
        });
    }
}

// MuPDF's own writers given a path: its savers (fz_save_pixmap_as_png, fz_save_buffer,
// pdf_save_document ...), an output opened at a path, and the document and page writers made
// with one (those made with an output, ..._with_output, write into it).
bool isEngineWriter(const std::string& word) {
    const bool writer = word.compare(0, 7, "fz_new_") == 0 && word.size() > 14 &&
                        word.compare(word.size() - 7, 7, "_writer") == 0;
    return writer || word.compare(0, 8, "fz_save_") == 0 || word.compare(0, 9, "pdf_save_") == 0 ||
           word == "fz_new_output_with_path";
}

// A writer's name anywhere but where it is declared writes where it ends up called: called
// itself, taken by a pointer, stood for by a macro, or pasted together by a macro
// (#define MU(f) fz_##f ... MU(save_buffer)).
void FileScan::engineWriters() {
    for (const char* prefix : {"fz_", "pdf_"}) {
        const std::string start = prefix;
        for (size_t at = m_code.find(start); at != std::string::npos;
             at = m_code.find(start, at + 1)) {
            if (at > 0 && isWordChar(m_code[at - 1]))
                continue;
            const size_t end = wordEnd(m_code, at);
            const bool declared =
                !isDirectiveLine(m_code, at) && isDeclarationAt(qualifiedStart(at));
            if (isEngineWriter(m_code.substr(at, end - at)) && !declared)
                add(at, "engine write to a path");
        }
    }
    if (m_code.find("##") == std::string::npos)
        return;
    static const std::regex pasting(
        "#\\s*define\\s+(\\w+)\\s*\\(\\s*(\\w+)\\s*\\)[^\\n]*\\b(fz_|pdf_)\\s*##\\s*\\2\\b");
    for (std::sregex_iterator it(m_code.begin(), m_code.end(), pasting), end; it != end; ++it) {
        const std::string prefix = (*it)[3];
        forEachWord(m_code, (*it)[1], [&](size_t at) {
            const size_t paren = skipSpace(m_code, wordEnd(m_code, at));
            if (paren < m_code.size() && m_code[paren] == '(' &&
                isEngineWriter(prefix + trimmed(argumentsAt(m_code, paren))))
                add(at, "engine write to a path");
        });
    }
}

// A QPdfWriter type ending at at, made with a path. Made with a device (&buffer, a device's
// name) it writes into that; declared without either (a pointer, a member) it is judged where
// it is made.
void FileScan::pdfWriterWord(size_t at) {
    const std::vector<std::string> parts = madeWith(at);
    if (!parts.empty() && !isSink(parts[0]))
        add(at, "QPdfWriter");
}

// Whether an argument is a device, stream or store of the program's own (&buffer, a sink's
// name, *sink) rather than a path.
bool FileScan::isSink(const std::string& arg) const {
    return !arg.empty() && (arg[0] == '&' || m_sinks.count(arg) ||
                            (arg[0] == '*' && m_sinks.count(trimmed(arg.substr(1)))));
}

// A QLockFile type ending at at, made with a path: it makes its file there and removes one it
// takes for stale. Declared without one (a pointer, a member set elsewhere) it is judged where
// it is made.
void FileScan::lockFileWord(size_t at) {
    if (!madeWith(at).empty())
        add(at, "QLockFile");
}

// The arguments a type ending at at is made with there (QSettings s(path, format), new
// QLockFile(path), make_unique<QPdfWriter>(path)); none where it is only named (a pointer, a
// member made elsewhere, a declaration).
std::vector<std::string> FileScan::madeWith(size_t at) const {
    size_t p = skipSpace(m_code, at);
    if (p < m_code.size() && m_code[p] == '>') // a template argument: make_unique<QSettings>(...)
        p = skipSpace(m_code, p + 1);
    p = skipSpace(m_code, wordEnd(m_code, p)); // the name made, if any
    if (p >= m_code.size() || (m_code[p] != '(' && m_code[p] != '{'))
        return {};
    return splitArguments(argumentsAt(m_code, p));
}

// syscall(SYS_..., ...): an open judged by its flags as open() is, a call that writes, moves,
// links or changes the mode of a path found, any other call passes; a number the scan cannot
// read counts as writing.
void FileScan::systemCall(size_t at, const std::string& args) {
    std::vector<std::string> parts = splitArguments(args);
    if (parts.empty())
        return;
    const std::string number = parts[0];
    std::string name;
    if (number.compare(0, 4, "SYS_") == 0)
        name = number.substr(4);
    else if (number.compare(0, 5, "__NR_") == 0)
        name = number.substr(5);
    if (name.empty() || !std::all_of(name.begin(), name.end(), isWordChar)) {
        add(at, "system call on a path");
        return;
    }
    static const std::set<std::string> onPaths = {
        "openat2", "rename",  "renameat", "renameat2", "link",     "linkat",   "symlink",
        "symlinkat", "truncate", "chmod", "fchmodat", "fchmodat2", "chown", "lchown",
        "fchownat", "mknod", "mknodat"};
    if (name == "open" || name == "openat" || name == "creat") {
        std::string rest;
        for (size_t i = 1; i < parts.size(); ++i)
            rest += (i > 1 ? ", " : "") + parts[i];
        posixOpen(name, at, rest, true);
    } else if (onPaths.count(name)) {
        add(at, "system call on a path");
    }
}

// A std::fstream or std::filebuf type ending at at: a stream made with a path is judged by its
// mode; a named one made closed is judged where it is opened. A buffer takes no path when made.
void FileScan::streamWord(size_t at, bool buffer) {
    size_t p = skipSpace(m_code, at);
    if (p < m_code.size() && m_code[p] == '<') {
        const size_t close = m_code.find('>', p);
        p = close == std::string::npos ? m_code.size() : skipSpace(m_code, close + 1);
    }
    if (p < m_code.size() && m_code[p] == '>') // a template argument: make_unique<fstream>(path)
        p = skipSpace(m_code, p + 1);
    if (p >= m_code.size() || m_code[p] == '&' || m_code[p] == '*' || m_code[p] == ':')
        return; // a reference or a pointer, opened elsewhere; a qualifier (std::fstream::in)
    if (m_code[p] != '(' && m_code[p] != '{') {
        const size_t name = p;
        p = wordEnd(m_code, p);
        if (p == name)
            return;
        m_streams.insert(m_code.substr(name, p - name));
        p = skipSpace(m_code, p);
        if (p >= m_code.size() || (m_code[p] != '(' && m_code[p] != '{'))
            return;
    }
    if (!buffer)
        streamOpen(at, argumentsAt(m_code, p));
}

// A QSettings type ending at at, made with a file's path and a format (QSettings(path,
// QSettings::IniFormat)): it writes the file there itself. Made with an organisation and an
// application it keeps the program's own store.
void FileScan::settingsWord(size_t at) {
    const std::vector<std::string> parts = madeWith(at);
    if ((parts.size() == 2 || parts.size() == 3) &&
        (hasWord(parts[1], "Format\\b") || m_formats.count(parts[1])))
        add(at, "settings file at a path");
}

// A stream opened with a path and a mode (none: in and out, for a std::fstream).
void FileScan::streamOpen(size_t at, const std::string& args) {
    const std::vector<std::string> parts = splitArguments(args);
    if (!parts.empty() && streamWrites(parts.size() > 1 ? parts[1] : std::string()))
        add(at, "fstream for writing");
}

bool FileScan::streamWrites(const std::string& mode) const {
    std::string value;
    return mode.empty() || !resolved(m_code, mode, isStreamMode, value) ||
           hasWord(value, "\\b(out|app|trunc)\\b");
}

// Calls of the name at at: what comes before the name tells a member call (receiver. or
// receiver->), a call of a class's or namespace's own (QFile::, fs::) and a plain function
// (open, ::open).
void FileScan::call(const std::string& name, size_t at) {
    const size_t paren = skipSpace(m_code, at + name.size());
    if (paren >= m_code.size() || m_code[paren] != '(')
        return;
    const std::string args = argumentsAt(m_code, paren);
    const size_t b = skipSpaceBack(m_code, at);
    const bool dot = b >= 1 && m_code[b - 1] == '.';
    const bool arrow = b >= 2 && m_code.compare(b - 2, 2, "->") == 0;
    if (dot || arrow) {
        const size_t r = skipSpaceBack(m_code, b - (dot ? 1 : 2));
        std::string receiver = ")";
        if (r > 0 && m_code[r - 1] != ')' && m_code[r - 1] != ']' && m_code[r - 1] != '}') {
            size_t from = r;
            while (from > 0 && isWordChar(m_code[from - 1]))
                --from;
            receiver = m_code.substr(from, r - from);
        }
        memberCall(name, at, args, receiver);
        return;
    }
    const bool scope = b >= 2 && m_code.compare(b - 2, 2, "::") == 0;
    std::string qualifier;
    if (scope) {
        size_t from = b - 2;
        while (from > 0 && isWordChar(m_code[from - 1]))
            --from;
        qualifier = m_code.substr(from, b - 2 - from);
    }
    if (!isDeclarationAt(qualifiedStart(at)))
        plainCall(name, at, args, qualifier, scope && qualifier.empty());
}

// Calls that give a path to something that then writes there itself; true when call is one.
bool FileScan::targetSetter(const std::string& call, size_t at, const std::string& args) {
    const std::vector<std::string> parts = splitArguments(args);
    const std::string first = parts.empty() ? std::string() : parts[0];
    if (call == "setStandardOutputFile" || call == "setStandardErrorFile") {
        if (!hasWord(args, "\\bnullDevice\\b"))
            add(at, "process output to a file");
    } else if (call == "setOutputFileName") {
        if (first != "\"\"" && first != "QString()" && first != "{}")
            add(at, "printer output to a file");
    } else if (call == "setDatabaseName") {
        if (first != "\":memory:\"")
            add(at, "database at a path");
    } else {
        return false;
    }
    return true;
}

void FileScan::memberCall(const std::string& call, size_t at, const std::string& args,
                          const std::string& receiver) {
    const bool chained = receiver == ")";
    if (targetSetter(call, at, args))
        return;
    if (call == "open") {
        if (m_streams.count(receiver) || hasWord(args, "\\bios(_base)?\\s*::\\s*(out|app|trunc)\\b"))
            streamOpen(at, args);
        else
            fileOpen(at, args, receiver);
    } else if (call == "rename" || call == "copy" || call == "link") {
        // Of a file or folder named where it is made, or one of QDir's own (QDir::home()).
        if (m_files.count(receiver) ||
            (chained && hasWord(statementBefore(at),
                                "\\b(QDir|QFile)\\s*([({]|::\\s*(home|current|root|temp)\\s*\\()")))
            add(at, "QFile::" + call);
    } else if (call == "save_file") {
        add(at, "save to a path"); // pugixml's document saved at a path
    } else if (call == "setFileName") {
        if (m_svgs.count(receiver))
            add(at, "SVG output to a file");
    } else if (call == "setPermissions") {
        // A file's own (QFile::setPermissions(perms)) is set through its descriptor while it is
        // open; given a path, it is changed there.
        if (splitArguments(args).size() == 2)
            add(at, "mode change on a path");
    } else if (call == "save") {
        // Whatever saves: into a device or stream handed over (&buffer, a stream's name), or the
        // painter's state, nothing is opened; anything else is a path.
        const std::vector<std::string> parts = splitArguments(args);
        if (!parts.empty() && !parts[0].empty() && !isSink(parts[0]))
            add(at, "save to a path");
    } else if (call == "resize") {
        // A file not open is cut by its path, through a link planted there.
        if (m_devices.count(receiver))
            add(at, "QFile::resize");
    } else if (call == "printToPdf") {
        // Into a path (a text or a literal), not the callback that takes the bytes.
        const std::string first = trimmed(args.substr(0, args.find(',')));
        if ((m_pages.count(receiver) || (chained && hasWord(lineBefore(at), "\\bpage\\(\\)"))) &&
            (m_texts.count(first) || (!first.empty() && first[0] == '"')))
            add(at, "engine print to a path");
    } else if (call == "setDownloadDirectory" || call == "setDownloadPath" ||
               (call == "setPath" && m_downloads.count(receiver))) {
        add(at, "engine download to a path");
    } else if (call == "setCacheDirectory") {
        add(at, "cache folder at a path");
    } else if (call == "start" || call == "startDetached" || call == "execute" ||
               call == "setProgram") {
        const std::vector<std::string> parts = splitArguments(args);
        if (!parts.empty())
            processRun(at, parts[0]);
    }
}

// A device's open(): a file's, or anything opened with an open mode, judged by its mode (the
// argument that holds one, else a file's only or second: open(fd, mode)); a mode that cannot be
// read here counts as writing.
void FileScan::fileOpen(size_t at, const std::string& args, const std::string& receiver) {
    const std::vector<std::string> parts = splitArguments(args);
    if (m_buffers.count(receiver) || parts.empty())
        return; // a buffer; QTemporaryFile's open() of a new file of its own
    const auto holdsMode = [&](const std::string& part) {
        bool named = hasWord(part, "\\b(ReadOnly|WriteOnly|ReadWrite|Append|Truncate|OpenMode)\\b");
        for (const std::string& mode : m_modes)
            forEachWord(part, mode, [&](size_t) { named = true; });
        return named;
    };
    const auto moded = std::find_if(parts.begin(), parts.end(), holdsMode);
    if (moded == parts.end() && !m_devices.count(receiver))
        return; // not a file, nor opened with a mode
    if (m_devices.count(receiver) && moded != parts.end() && moded != parts.begin())
        return; // a handle already open (a descriptor, stdout) taken over: no path is opened
    const std::string& mode = moded != parts.end() ? *moded : parts[parts.size() > 1 ? 1 : 0];
    std::string value;
    if (!resolved(m_code, mode, isQtMode, value)) {
        add(at, "QFile::open for writing");
        return;
    }
    const long long bits = numberBits(value); // WriteOnly 2, Append 4, Truncate 8, NewOnly 0x40
    if ((hasWord(value, "\\b(WriteOnly|ReadWrite|Append|Truncate)\\b") || (bits & 0xE)) &&
        !hasWord(value, "\\bNewOnly\\b") && !(bits & 0x40))
        add(at, "QFile::open for writing");
}

void FileScan::plainCall(const std::string& call, size_t at, const std::string& args,
                         const std::string& qualifier, bool global) {
    if (targetSetter(call, at, args))
        return;
    if (call == "rename" && qualifier != "QFile" && qualifier != "QDir" &&
        (qualifier.empty() || qualifier == "std" || m_filesystems.count(qualifier))) {
        // Replaces whatever is at the target, another user's file too.
        if (splitArguments(args).size() == 2)
            add(at, "rename");
    } else if (call == "renameat" || call == "renameat2") {
        if (qualifier.empty())
            add(at, "rename");
    } else if (call == "setDownloadPath" || call == "setCacheDirectory") {
        if (qualifier == "QWebEngineProfile" || qualifier == "QNetworkDiskCache")
            add(at, call == "setDownloadPath" ? "engine download to a path" : "cache folder at a path");
    } else if ((call == "rename" || call == "link" || call == "resize") && qualifier == "QFile") {
        add(at, "QFile::" + call);
    } else if (call == "copy" || call == "copy_file" || call == "resize_file" ||
               call.compare(0, 7, "create_") == 0) {
        filesystemCopy(call, at, args, qualifier);
    } else if (call == "setPermissions") {
        if ((qualifier == "QFile" || qualifier == "QFileDevice") && splitArguments(args).size() == 2)
            add(at, "mode change on a path");
    } else if (call == "permissions" || call == "last_write_time") {
        const size_t given = splitArguments(args).size();
        const bool sets = call == "permissions" || given >= 2; // last_write_time(p) only reads
        if (sets && (m_filesystems.count(qualifier) ||
                     (qualifier.empty() && m_usesFilesystem && given >= 2)))
            add(at, call == "permissions" ? "mode change on a path" : "time change on a path");
    } else if (qualifier == "QProcess" && (call == "execute" || call == "startDetached")) {
        const std::vector<std::string> parts = splitArguments(args);
        if (!parts.empty())
            processRun(at, parts[0]);
    } else if (!qualifier.empty() && qualifier != "std") {
        return; // a function of a class's own
    } else if (call == "fopen" || call == "fopen64" || call == "freopen") {
        fopenCall(at, args, "fopen for writing");
    } else if (call == "gzopen" || call == "gzopen64") {
        fopenCall(at, args, "gzopen for writing");
    } else if (call == "system" || call == "popen") {
        // popen(..., "w") feeds the command what the program writes, to put where it says.
        const std::vector<std::string> parts = splitArguments(args);
        std::string mode;
        const bool fed =
            call == "popen" && parts.size() >= 2 &&
            (!resolved(m_code, parts[1], isNeutral, mode) || hasWord(mode, "\"[^\"]*w[^\"]*\""));
        if (!parts.empty())
            shellRun(at, parts[0], fed);
    } else if (call.compare(0, 12, "sqlite3_open") == 0) {
        if (call != "sqlite3_open_v2" || !hasWord(args, "\\bSQLITE_OPEN_READONLY\\b"))
            add(at, "database at a path");
    } else if (call == "open" || call == "open64" || call == "openat" || call == "creat") {
        posixOpen(call, at, args, global);
    } else if (call == "syscall") {
        systemCall(at, args);
    } else if (call == "chmod" || call == "lchmod" || call == "fchmodat") {
        add(at, "mode change on a path");
    } else if (call == "chown" || call == "lchown" || call == "fchownat") {
        add(at, "owner change on a path");
    } else if (call == "mkfifo" || call == "mkfifoat" || call == "mknod" || call == "mknodat") {
        add(at, "special file at a path");
    } else if (call == "utime" || call == "utimes" || call == "lutimes" || call == "futimesat" ||
               call == "utimensat") {
        // Given a descriptor and no name, the descriptor's own file's times are set.
        const std::vector<std::string> parts = splitArguments(args);
        static const std::set<std::string> none = {"nullptr", "NULL", "0"};
        const bool onDescriptor = (call == "futimesat" || call == "utimensat") &&
                                  parts.size() >= 2 && none.count(parts[1]);
        if (!onDescriptor)
            add(at, "time change on a path");
    } else if (call == "symlink" || call == "symlinkat" || call == "linkat" || call == "link") {
        // Unqualified link(), only in a file that has the call: the program may have its own.
        if (call != "link" || global || m_includesUnistd)
            add(at, "link at a path");
    } else if (call == "truncate" || call == "truncate64") {
        // Cuts the file a path names, through a link planted there. Unqualified, only in a file
        // that has the call (unistd.h): a function of the program's own may share the name.
        if (global || m_includesUnistd)
            add(at, "truncate");
    }
}

// std::filesystem's copies and resize_file; an unqualified copy() only where the file uses the
// namespace, and with a copy's arguments (std::copy takes three iterators).
void FileScan::filesystemCopy(const std::string& call, size_t at, const std::string& args,
                              const std::string& qualifier) {
    if (call == "copy" && qualifier == "QFile") {
        add(at, "QFile::copy");
        return;
    }
    const bool named = m_filesystems.count(qualifier) > 0;
    const bool plain =
        qualifier.empty() && m_usesFilesystem &&
        (call != "copy" || splitArguments(args).size() == 2 || hasWord(args, "\\bcopy_options\\b"));
    if (named || plain)
        add(at, "std::filesystem::" + call);
}

void FileScan::fopenCall(size_t at, const std::string& args, const std::string& what) {
    const std::vector<std::string> parts = splitArguments(args);
    std::string value;
    if (parts.size() >= 2 &&
        (!resolved(m_code, parts[1], isNeutral, value) || value.find('"') == std::string::npos ||
         hasWord(value, "\"[^\"]*[wa+][^\"]*\"")))
        add(at, what);
}

// Words that make a text without holding one (QStringLiteral("cp"), line.c_str()).
bool isTextWord(const std::string& word) {
    static const std::set<std::string> words = {
        "QStringLiteral", "QString",  "QLatin1String", "QByteArray", "QByteArrayLiteral",
        "fromLatin1",     "fromUtf8", "fromLocal8Bit", "string",     "QLatin1Literal"};
    return words.count(word) > 0 || isNeutral(word);
}

// The string literals' contents in a text, one after the other.
std::string literalText(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '"') {
            const size_t end = literalEnd(text, i);
            out += text.substr(i + 1, end - i - 1) + " ";
            i = end;
        }
    return out;
}

// Whether a command runs a program that writes the paths it is given, or a shell; in a shell's
// line (shell) any of its commands, or a redirection, does.
bool writesFiles(const std::string& command, bool shell) {
    static const std::set<std::string> programs = {
        "cp",     "mv",    "ln",    "install", "dd",   "tee",  "touch", "truncate", "mkfifo",
        "mknod",  "chmod", "chown", "rsync",   "scp",  "tar",  "unzip", "zip",      "gzip",
        "gunzip", "curl",  "wget",  "sh",      "bash", "dash", "zsh",   "ksh",      "csh"};
    if (shell && command.find('>') != std::string::npos)
        return true;
    static const char* const separators = " \t\n;|&()`'\"\\";
    for (size_t from = command.find_first_not_of(separators); from != std::string::npos;) {
        const size_t end = std::min(command.find_first_of(separators, from), command.size());
        const std::string word = command.substr(from, end - from);
        if (programs.count(word.substr(word.rfind('/') + 1)))
            return true;
        if (!shell)
            return false; // the program alone: what follows are its arguments
        from = command.find_first_not_of(separators, end);
    }
    return false;
}

// A program run with the name of one that writes (written there, or held in a constant). One
// held in a variable is the reader's own (scanned here itself) or a desktop tool looked up by
// name, and is judged where it is chosen.
void FileScan::processRun(size_t at, const std::string& program) {
    std::string value;
    if (writesFiles(literalText(resolved(m_code, program, isTextWord, value) ? value : program),
                    false))
        add(at, "process that writes files");
}

// A shell's line (system, popen): judged by its words where it can be read here; one that
// cannot, or a command fed what the program writes, counts.
void FileScan::shellRun(size_t at, const std::string& line, bool fed) {
    std::string value;
    if (fed || !resolved(m_code, line, isTextWord, value) || writesFiles(literalText(value), true))
        add(at, "process that writes files");
}

// POSIX open/openat/creat that may create or write a path; a new name only (O_EXCL, O_TMPFILE)
// can neither follow a link nor write into what is there. Unqualified, only in a file that has
// the call (fcntl.h) or with its flags: a function of the program's own may share the name.
void FileScan::posixOpen(const std::string& call, size_t at, const std::string& args, bool global) {
    if (!global && !m_includesFcntl && !hasWord(args, "\\bO_[A-Z]+\\b"))
        return;
    if (call == "creat") {
        add(at, "open O_CREAT");
        return;
    }
    const std::vector<std::string> parts = splitArguments(args);
    const size_t flagsAt = call == "openat" ? 2 : 1;
    if (parts.size() <= flagsAt)
        return;
    std::string value;
    const bool known = resolved(m_code, parts[flagsAt], isPosixFlag, value);
    // Flags written as numbers: O_WRONLY 1, O_RDWR 2, O_CREAT 0100, O_EXCL 0200, O_TRUNC 01000,
    // O_APPEND 02000.
    const long long bits = known ? numberBits(value) : 0;
    if (hasWord(known ? value : parts[flagsAt], "\\bO_(EXCL|TMPFILE)\\b") || (bits & 0200))
        return;
    const bool creates = known && (hasWord(value, "\\bO_CREAT\\b") || (bits & 0100));
    const bool writes = !known || hasWord(value, "\\b(O_WRONLY|O_RDWR|O_TRUNC|O_APPEND)\\b") ||
                        (bits & 03003);
    if (creates || writes)
        add(at, creates ? "open O_CREAT" : "open for writing");
}

// Every write in the file at relative path rel (with its own header's declarations, for the
// types of its members) that opens a path without the door.
std::vector<Finding> writesIn(const std::string& rel, const std::string& code,
                              const std::string& declarations) {
    return FileScan(rel, code, declarations).findings();
}

// Test programs write where they like: a test source lies in a folder named tests whose
// CMakeLists.txt makes a test program (palimo_add_test). A folder merely named so, or test, fuzz
// or bench, holds production code like any other.
class TestFolders {
public:
    explicit TestFolders(const fs::path& root) : m_root(root) {}
    bool hold(const fs::path& rel) {
        fs::path folder;
        for (auto part = rel.begin(); part != rel.end() && std::next(part) != rel.end(); ++part) {
            folder /= *part;
            if (*part == "tests" && registered(folder))
                return true;
        }
        return false;
    }

private:
    bool registered(const fs::path& folder) {
        auto at = m_known.find(folder);
        if (at == m_known.end()) {
            const std::string lists = readAll(m_root / folder / "CMakeLists.txt");
            at = m_known.emplace(folder, lists.find("palimo_add_test(") != std::string::npos).first;
        }
        return at->second;
    }

    fs::path m_root;
    std::map<fs::path, bool> m_known;
};

bool isSource(const fs::path& path) {
    const std::string ext = path.extension().string();
    return std::any_of(std::begin(kSourceExtensions), std::end(kSourceExtensions),
                       [&](const char* e) { return ext == e; });
}

std::vector<Finding> scanTree(const fs::path& root) {
    std::vector<Finding> all;
    TestFolders tests(root);
    for (const char* folder : kScannedFolders) {
        if (!fs::is_directory(root / folder))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const fs::path rel = fs::relative(entry.path(), root);
            if (!entry.is_regular_file() || !isSource(entry.path()) || tests.hold(rel) ||
                rel.string().rfind("platform/savetarget/", 0) == 0)
                continue;
            const std::string code = withoutComments(readAll(entry.path()));
            std::string declarations = code;
            fs::path header = entry.path();
            header.replace_extension(".h");
            if (header != entry.path() && fs::exists(header))
                declarations += withoutComments(readAll(header));
            for (Finding& f : writesIn(rel.string(), code, declarations))
                all.push_back(std::move(f));
        }
    }
    return all;
}

bool allows(const Allowed& a, const Finding& f) {
    const std::string file = a.file;
    const bool inFile =
        file.back() == '/' ? f.file.compare(0, file.size(), file) == 0 : f.file == file;
    return inFile && f.what == a.what && (!a.code || f.text.find(a.code) != std::string::npos);
}

bool isAllowed(const Finding& f) {
    return std::any_of(std::begin(kAllowed), std::end(kAllowed),
                       [&](const Allowed& a) { return allows(a, f); });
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
        const bool met =
            std::any_of(all.begin(), all.end(), [&](const Finding& f) { return allows(a, f); });
        EXPECT_TRUE(met) << "allowed but not found: " << a.file << " (" << a.what << ")";
    }
}

// What the scan reports of a tree that holds only code at path, beside a test program's folder
// (runnel/tests, registered as the tree's are), less what the list allows.
std::vector<Finding> scanOf(const std::string& path, const std::string& code) {
    testsupport::TempFolder root("onedoor-");
    fs::create_directories(fs::path(root / path).parent_path());
    fs::create_directories(root / "runnel/tests");
    std::ofstream(root / "runnel/tests/CMakeLists.txt")
        << "palimo_add_test(runnel_tests SOURCES x_test.cpp)\n";
    std::ofstream(root / path) << code << "\n";
    std::vector<Finding> found = scanTree(root.path());
    found.erase(std::remove_if(found.begin(), found.end(), isAllowed), found.end());
    return found;
}

// The scan itself: each kind of write it must see, in a line of its own in a source of its own,
// and the look-alikes that write nothing.
TEST(OneDoor, TheScanSeesEachKindOfWriteAndNotItsLookAlikes) {
    struct Case {
        const char* code;
        const char* what;                  // empty: nothing to find
        const char* path = "runnel/x.cpp"; // where the source lies
    };
    const Case cases[] = {
        {"QFile f(p); f.open(QIODevice::WriteOnly);", "QFile::open for writing"},
        {"QFile f(p); f.open(QIODevice::ReadWrite | QIODevice::Append);",
         "QFile::open for writing"},
        {"file->open(QFile::WriteOnly | QFile::Truncate);", "QFile::open for writing"},
        {"QFile f(p); f.open(QIODevice::ReadOnly);", ""},
        {"QBuffer b; b.open(QIODevice::WriteOnly);", ""},
        {"QFile f(p); f.open(QIODevice::WriteOnly | QIODevice::NewOnly);", ""},
        // An open mode in a name: what it holds is not read here, unless a constant says.
        {"void f(QIODevice::OpenMode mode) { QFile file(p); file.open(mode); }",
         "QFile::open for writing"},
        {"void f(QIODevice::OpenMode mode) { device()->open(mode); }", "QFile::open for writing"},
        {"auto file = std::make_unique<QFile>(p); file->open(m_mode);", "QFile::open for writing"},
        {"const auto mode = QIODevice::ReadOnly | QIODevice::Text; QFile f(p); f.open(mode);", ""},
        {"QTemporaryFile t; t.open();", ""},
        {"QFile f; f.open(fd, QIODevice::ReadOnly);", ""},
        {"m_book.open(path, QIODevice::ReadOnly);", ""},
        {"savetarget::Save save; save.open(target);", ""},
        {"QImage image; image.save(path, \"JPG\");", "save to a path"},
        {"QPixmap m_picture; void f() { m_picture.save(path); }", "save to a path"},
        {"widget->grab().save(path);", "save to a path"},
        {"auto shot = widget->grab(); shot.save(path);", "save to a path"},
        {"auto image = QImage(size, QImage::Format_RGB32); image.save(path);", "save to a path"},
        {"const auto& page = QPixmap::fromImage(i); page.save(path);", "save to a path"},
        {"QImage render(); void f() { auto page = render(); page.save(path); }", "save to a path"},
        {"auto shot = view->grab(); auto small = shot.scaled(9, 9); small.save(path);",
         "save to a path"},
        {"auto shot = widget->grab(); shot.save(&buffer, \"PNG\");", ""},
        // Whatever saves, given a path: a picture a function elsewhere returns, an element, a
        // picture by another name of its type, a chain over two lines; and any object's save().
        {"v->renderPicture(3).save(p);", "save to a path"},
        {"makeShot().save(p);", "save to a path"},
        {"shots[0].save(p);", "save to a path"},
        {"using Shot = QImage; Shot shot; void f() { shot.save(p); }", "save to a path"},
        {"const auto& pic = makeShot(); pic.save(p);", "save to a path"},
        {"widget->grab()\n    .save(p);", "save to a path"},
        {"auto* row = new Row(QPixmap::fromImage(i)); row->save(path);", "save to a path"},
        {"QImage image; image.save(&buffer, \"PNG\");", ""},
        {"QBuffer buffer; void f() { makeShot().save(buffer); }", ""},
        {"void f(QSettings& settings) { m_preferences.save(settings); }", ""},
        {"QTextStream out(&file); document.save(out, 2);", ""},
        {"painter.save();", ""},
        {"QFile::rename(a, b);", "QFile::rename"},
        {"QFile::copy(a, b);", "QFile::copy"},
        {"QFile file(a); file.rename(b);", "QFile::rename"},
        {"QDir().rename(a, b);", "QFile::rename"},
        {"QImage copy = image.copy(rect);", ""},
        // Cut by a path, through a link planted there.
        {"QFile::resize(p, 0);", "QFile::resize"},
        {"QFile f(p); f.resize(0);", "QFile::resize"},
        {"::truncate(p, 0);", "truncate"},
        {"#include <unistd.h>\nint r = truncate(p, 0);", "truncate"},
        {"std::filesystem::resize_file(p, 0);", "std::filesystem::resize_file"},
        {"int r = ::ftruncate(fd, 0); name.truncate(dot); bytes.resize(4);", ""},
        // A settings file at a path is written there by QSettings itself.
        {"QSettings s(path, QSettings::IniFormat);", "settings file at a path"},
        {"auto s = std::make_unique<QSettings>(path, QSettings::IniFormat);",
         "settings file at a path"},
        {"QSettings s(QStringLiteral(\"Vosk\"), QStringLiteral(\"palimo\")); QSettings().value(k);",
         ""},
        {"QSaveFile out(p);", "QSaveFile"},
        {"std::ofstream out(p);", "ofstream"},
        {"std::basic_ofstream<char> out(p);", "basic_ofstream"},
        {"std::wofstream out(p);", "wofstream"},
        {"std::fstream io(p);", "fstream for writing"},
        {"std::fstream io(p, std::ios::in | std::ios::out);", "fstream for writing"},
        {"std::basic_fstream<char> io(p, std::ios_base::app);", "fstream for writing"},
        {"std::fstream io; io.open(p, mode);", "fstream for writing"},
        {"std::filebuf buffer; buffer.open(p, std::ios::out);", "fstream for writing"},
        {"auto io = std::make_unique<std::fstream>(p);", "fstream for writing"},
        {"#include <fstream>\nstd::fstream io(p, std::ios::in | std::ios::binary);", ""},
        {"std::ifstream in(p); in.open(q);", ""},
        {"__gnu_cxx::stdio_filebuf<char> buffer(fd, std::ios::out);", ""},
        {"FILE* f = fopen(p, \"wb\");", "fopen for writing"},
        {"FILE* f = std::fopen(p, \"a+\");", "fopen for writing"},
        {"FILE* f = std::fopen(p, \"rb\");", ""},
        {"FILE* f = fopen(p, mode);", "fopen for writing"},
        {"const char* mode = \"wb\"; FILE* f = fopen(p, mode);", "fopen for writing"},
        {"constexpr char kMode[] = \"rb\"; FILE* f = std::fopen(p, kMode);", ""},
        {"void f(const char* mode = \"rb\") { fopen(p, mode); }", "fopen for writing"},
        {"int fd = ::open(p, O_WRONLY | O_CREAT | O_TRUNC, 0644);", "open O_CREAT"},
        {"int fd = open(p, O_RDONLY | O_CREAT, 0600);", "open O_CREAT"},
        {"int fd = ::open(p, O_WRONLY | O_TRUNC);", "open for writing"},
        {"int fd = ::open(p, O_RDWR | O_CREAT | O_EXCL, 0600);", ""},
        {"int fd = ::open(p, O_RDONLY);", ""},
        {"int fd = ::open(p, flags);", "open for writing"},
        {"int fd = ::openat(dir, name, flags, 0600);", "open for writing"},
        {"#include <fcntl.h>\nint f(int how) { return open(p, how); }", "open for writing"},
        {"const int flags = O_RDONLY | O_CLOEXEC; int fd = ::open(p, flags);", ""},
        {"int fd = ::open(p, flags | O_CREAT | O_EXCL, 0600);", ""},
        {"void f() { open(line, rect); }", ""},
        {"bool open(const QString& url, bool& handled);", ""},
        {"#include <fcntl.h>\nconst ProbeOpen open(path);", ""},
        {"// QFile::rename(a, b);", ""},
        {"bool Save::open(const std::string& target, mode_t mode = 0666);", ""},
        {"std::filesystem::copy_file(a, b);", "std::filesystem::copy_file"},
        {"namespace fs = std::filesystem; void f() { fs::copy_file(a, b); }",
         "std::filesystem::copy_file"},
        {"std::filesystem::copy(a, b);", "std::filesystem::copy"},
        {"namespace fs = std::filesystem; void f() { fs::copy(a, b, fs::copy_options::recursive); "
         "}",
         "std::filesystem::copy"},
        {"using namespace std::filesystem; void f() { copy(a, b); }", "std::filesystem::copy"},
        {"std::copy(a.begin(), a.end(), out);", ""},
        {"QProcess p; p.setStandardOutputFile(path);", "process output to a file"},
        {"process->setStandardErrorFile(log, QIODevice::Append);", "process output to a file"},
        {"p.setStandardOutputFile(QProcess::nullDevice());", ""},
        {"QPrinter printer; printer.setOutputFileName(path);", "printer output to a file"},
        {"printer.setOutputFileName(QString());", ""},
        {"QTextDocumentWriter writer(path);", "QTextDocumentWriter"},
        {"db.setDatabaseName(path);", "database at a path"},
        {"QSqlDatabase::addDatabase(\"QSQLITE\").setDatabaseName(path);", "database at a path"},
        {"sqlite3_open(path, &db);", "database at a path"},
        {"sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);",
         "database at a path"},
        {"sqlite3_open_v2(path, &db, SQLITE_OPEN_READONLY, nullptr);", ""},
        {"db.setDatabaseName(\":memory:\");", ""},
        {"db.setDatabaseName(path);", "", "palimo/foundation/data/x.cpp"},
        {"QWebEnginePage* m_page; void f(const QString& path) { m_page->printToPdf(path, l); }",
         "engine print to a path"},
        {"view->page()->printToPdf(\"/tmp/x.pdf\");", "engine print to a path"},
        {"QWebEnginePage* m_page; void f() { m_page->printToPdf(save, layout); }", ""},
        {"void f(const QString& path) { m_browser->printToPdf(path); }", ""},
        {"item->setDownloadDirectory(folder);", "engine download to a path"},
        // The engine writes a download straight to a path, a cache into a folder.
        {"QWebEngineDownloadItem* item; void f() { item->setPath(p); }",
         "engine download to a path"},
        {"profile->setDownloadPath(p);", "engine download to a path"},
        {"QNetworkDiskCache* cache; void f() { cache->setCacheDirectory(p); }",
         "cache folder at a path"},
        {"QUrl url; url.setPath(p); m_list->setPath(QString());", ""},
        {"auto* s = new QSettings(p, QSettings::IniFormat, parent);", "settings file at a path"},
        {"QImage img; void f() { img.save(*it); }", "save to a path"},
        {"QBuffer* buffer; void f() { img.save(*buffer); }", ""},
        {"QFile{a}.copy(b);", "QFile::copy"},
        {"QFile(a)\n    .copy(b);", "QFile::copy"},
        // Open modes written as numbers.
        {"QFile f(p); f.open(QIODevice::OpenMode(2));", "QFile::open for writing"},
        {"QFile f(p); f.open(QIODevice::OpenMode(1));", ""},
        {"int fd = ::open(p, 01101, 0644);", "open O_CREAT"},
        {"int fd = ::open(p, 0);", ""},
        {"auto* buffer = new std::filebuf; buffer->open(p, std::ios::out);", "fstream for writing"},
        // A rename replaces whatever is at its target, another user's file too.
        {"#include <cstdio>\nint r = rename(a, b);", "rename"},
        {"int r = std::rename(a, b);", "rename"},
        {"int r = ::rename(a, b);", "rename"},
        {"int r = renameat(dir, a, dir, b);", "rename"},
        {"std::filesystem::rename(a, b);", "rename"},
        {"namespace fs = std::filesystem; void f() { fs::rename(a, b); }", "rename"},
        {"void rename(const QString& to); void f() { m_row->rename(to); }", ""},
        {"m_item->setDownloadFileName(name);", ""},
        // MuPDF's own writers given a path; those given an output or a buffer write into it.
        {"fz_output* out = fz_new_output_with_path(ctx, path, 0);", "engine write to a path"},
        {"pdf_save_document(ctx, doc, path, &options);", "engine write to a path"},
        {"fz_save_pixmap_as_png(ctx, pix, path);", "engine write to a path"},
        {"fz_save_buffer(ctx, buffer, path);", "engine write to a path"},
        {"muCall([&](fz_context* c) { fz_save_buffer(c, buf.get(), p.c_str()); });",
         "engine write to a path"},
        {"fz_document_writer* w = fz_new_document_writer(ctx, path, \"pdf\", \"\");",
         "engine write to a path"},
        {"fz_output* out = fz_new_output_with_buffer(ctx, buffer); pdf_write_document(ctx, doc, "
         "out, &options); fz_write_pixmap_as_png(ctx, out, pix);",
         ""},
        {"fz_document_writer* w = fz_new_pdf_writer_with_output(ctx, out, \"\");", ""},
        {"fz_buffer* b = fz_new_buffer_from_pixmap_as_png(ctx, pix, fz_default_color_params);", ""},
        {"extern \"C\" void fz_save_gproof_document(fz_context* ctx, const char* path);", ""},
        // A writer taken by its name writes where it is called: through a pointer, behind a macro.
        {"auto save = &fz_save_buffer; save(ctx, buffer, path);", "engine write to a path"},
        {"void (*save)(fz_context*, fz_buffer*, const char*) = fz_save_buffer;",
         "engine write to a path"},
        {"#define OPEN_OUT fz_new_output_with_path\nfz_output* out = OPEN_OUT(ctx, path, 0);",
         "engine write to a path"},
        {"#define MU(f) fz_##f\nfz_output* out = MU(new_output_with_path)(ctx, path, 0);",
         "engine write to a path"},
        {"#define MU(f) fz_##f\nfz_output* out = MU(new_output_with_buffer)(ctx, b); "
         "save_state(s);",
         ""},
        // pugixml's document saved at a path; read from one it writes nothing.
        {"pugi::xml_document doc; doc.save_file(path);", "save to a path"},
        {"d->doc.save_file(path.c_str(), \"  \");", "save to a path"},
        {"pugi::xml_document doc; doc.load_file(path); auto n = doc.child(\"save_file\");", ""},
        // An SVG generator named a file writes there; one given a device writes into it.
        {"QSvgGenerator svg; svg.setFileName(path);", "SVG output to a file"},
        {"auto* svg = new QSvgGenerator; svg->setFileName(path);", "SVG output to a file"},
        {"QSvgGenerator svg; svg.setOutputDevice(&buffer); QFile f; f.setFileName(path);", ""},
        // A lock file made at a path; one declared or named by its type alone is made elsewhere.
        {"QLockFile lock(path);", "QLockFile"},
        {"m_lock = std::make_unique<QLockFile>(path);", "QLockFile"},
        {"auto* lock = new QLockFile(dir + \"/x.lock\");", "QLockFile"},
        {"#include <QLockFile>\nstd::unique_ptr<QLockFile> m_lock; QLockFile* p = nullptr; "
         "if (e == QLockFile::LockFailedError) {}",
         ""},
        // A rename of one of QDir's own folders.
        {"QDir::home().rename(a, b);", "QFile::rename"},
        {"QDir::temp().rename(a, b);", "QFile::rename"},
        {"QString p = QDir::home().filePath(a); QDir::home().exists(b);", ""},
        // A raw system call: opens judged by their flags, calls on paths found.
        {"long fd = syscall(SYS_openat, dir, name, O_WRONLY | O_CREAT, 0600);", "open O_CREAT"},
        {"long fd = ::syscall(SYS_open, path, O_RDWR);", "open for writing"},
        {"long r = syscall(SYS_renameat2, dir, a, dir, b, 0);", "system call on a path"},
        {"long r = syscall(__NR_chmod, path, 0777);", "system call on a path"},
        {"long r = syscall(number, path, flags);", "system call on a path"},
        {"long fd = syscall(SYS_openat, dir, name, O_RDONLY | O_CLOEXEC);", ""},
        {"long self = syscall(SYS_gettid); long n = syscall(SYS_getrandom, b, 16, 0);", ""},
        // A mode changed on a path follows a link planted there; on a descriptor it cannot.
        {"#include <sys/stat.h>\nint r = chmod(path, 0600);", "mode change on a path"},
        {"int r = ::chmod(path, 0600);", "mode change on a path"},
        {"int r = fchmodat(dir, name, 0600, 0);", "mode change on a path"},
        {"QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);",
         "mode change on a path"},
        {"std::filesystem::permissions(path, std::filesystem::perms::owner_all);",
         "mode change on a path"},
        {"int r = ::fchmod(fd, 0600); QFile f; f.open(fd, QIODevice::ReadOnly); "
         "f.setPermissions(QFile::ReadOwner); auto p = info.permissions();",
         ""},
        // A compressed file opened for writing at a path; read, or over a descriptor, it is not.
        {"gzFile f = gzopen(p, \"wb\");", "gzopen for writing"},
        {"gzFile f = gzopen(p, \"rb\"); gzFile g = gzdopen(fd, \"wb\");", ""},
        // Links and FIFOs made at a path, owners and times changed there: through a link planted
        // at the name, on another user's file; on a descriptor they cannot be.
        {"std::filesystem::create_symlink(a, b);", "std::filesystem::create_symlink"},
        {"namespace fs = std::filesystem; void f() { fs::create_hard_link(a, b); }",
         "std::filesystem::create_hard_link"},
        {"#include <unistd.h>\nint r = symlink(a, b); int s = ::linkat(d, a, d, b, 0);",
         "link at a path, link at a path"},
        {"int r = mkfifo(path, 0600);", "special file at a path"},
        {"int r = ::mknodat(dir, name, S_IFIFO | 0600, 0);", "special file at a path"},
        {"int r = utimensat(AT_FDCWD, path, times, 0);", "time change on a path"},
        {"int r = ::utimes(path, tv);", "time change on a path"},
        {"std::filesystem::last_write_time(path, when);", "time change on a path"},
        {"int r = futimens(fd, times); int s = utimensat(fd, nullptr, times, 0); "
         "auto t = std::filesystem::last_write_time(path);",
         ""},
        {"int r = chown(path, uid, gid);", "owner change on a path"},
        {"int r = ::fchownat(dir, name, uid, gid, AT_SYMLINK_NOFOLLOW);", "owner change on a path"},
        {"int r = fchown(fd, uid, gid);", ""},
        // Another program that writes a path it is given, or a shell whose line may write
        // anywhere: named where it is run, or held in a constant.
        {"QProcess::execute(\"cp\", {a, b});", "process that writes files"},
        {"QProcess p; p.start(QStringLiteral(\"/bin/mv\"), {a, b});", "process that writes files"},
        {"constexpr char kTool[] = \"tee\"; void f() { QProcess::startDetached(kTool, {a}); }",
         "process that writes files"},
        {"std::system(\"cp a b\");", "process that writes files"},
        {"int r = system(\"ls > list\");", "process that writes files"},
        {"int r = std::system(line.c_str());", "process that writes files"},
        {"FILE* f = popen(command, \"w\");", "process that writes files"},
        {"FILE* f = ::popen(\"sort\", \"we\");", "process that writes files"},
        {"FILE* f = popen(\"cp a b\", \"r\");", "process that writes files"},
        {"FILE* f = popen(\"ls\", \"r\"); QProcess::execute(\"xdg-open\", {url}); "
         "process.start(program, arguments); m_timer.start(100); Registry::system();",
         ""},
        // Writers given a device write into it; only a path is opened.
        {"QPdfWriter writer(path);", "QPdfWriter"},
        {"auto writer = std::make_unique<QPdfWriter>(path);", "QPdfWriter"},
        {"QBuffer buffer; QPdfWriter writer(&buffer); QIODevice* m_device; "
         "auto* w = new QPdfWriter(m_device); std::unique_ptr<QPdfWriter> m_writer;",
         ""},
        // A file that takes over a handle already open (a descriptor, a C stream) opens no path.
        {"QFile out; out.open(stdout, QIODevice::WriteOnly);", ""},
        {"QFile err; err.open(STDERR_FILENO, QIODevice::WriteOnly | QIODevice::Text);", ""},
        // Where the source lies: any C or C++ source, anywhere but a test program's folder.
        {"FILE* f = fopen(p, \"wb\");", "fopen for writing", "runnel/x.c"},
        {"FILE* f = fopen(p, \"wb\");", "fopen for writing", "runnel/x.hpp"},
        {"FILE* f = fopen(p, \"wb\");", "fopen for writing", "runnel/test/x.cpp"},
        {"FILE* f = fopen(p, \"wb\");", "fopen for writing", "runnel/fuzz/x.cpp"},
        {"FILE* f = fopen(p, \"wb\");", "fopen for writing", "keelan/tests/x_test.cpp"},
        {"FILE* f = fopen(p, \"wb\");", "", "runnel/tests/x_test.cpp"},
        {"FILE* f = fopen(p, \"wb\");", "", "runnel/x.txt"},
    };
    for (const Case& c : cases) {
        const std::vector<Finding> found = scanOf(c.path, c.code);
        std::string gave;
        for (const Finding& f : found)
            gave += (gave.empty() ? "" : ", ") + f.what;
        EXPECT_EQ(gave, c.what) << c.path << ": " << c.code;
    }
}

} // namespace
