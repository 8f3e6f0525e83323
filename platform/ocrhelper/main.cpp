// OcrDemo.exe <image> [1]
// Prints the recognised text (UTF-8, one line per text line) on standard output. With "1" also
// writes "<image>-result.txt": {"image_hight": <input height>, "ocr": [{"context", "position":
// [x, y, w, h]}]}, and standard output is then never empty on success (a line feed when nothing
// was recognised). Standard error carries real failures only; the exit code is 1 on failure.
// The result file is the owner's only (0600) and is never written through a symbolic link.
#include "ocrrecognizer.h"
#include "stderrguard.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The picture's folder may be one others can write to: a link in the result's place is refused
// (O_NOFOLLOW) rather than followed, another user's file or FIFO there is refused before anything
// is written or emptied (a FIFO is opened without waiting for its reader), and a file of the
// user's left there before is narrowed to the owner.
bool writeOwnerOnly(const std::string& path, const std::string& text) {
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
              ::ftruncate(fd, 0) == 0 && ::fchmod(fd, 0600) == 0;
    for (size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        ok = n > 0;
        done += ok ? size_t(n) : 0;
    }
    return ::close(fd) == 0 && ok;
}
} // namespace

int main(int argc, char** argv) {
    // Tesseract's OpenMP threads spin while they wait for each other: on a busy machine one page
    // took minutes instead of seconds. A page runs on one thread (the reader runs pages side by
    // side instead). The OpenMP runtime reads its limit when it loads, before main: a start
    // without the limit starts the program again with it, and goes on as it is only when that
    // fails.
    if (std::getenv("OMP_THREAD_LIMIT") == nullptr && setenv("OMP_THREAD_LIMIT", "1", 1) == 0)
        execv("/proc/self/exe", argv);
    StderrGuard guard;
    if (argc < 2 || argv[1][0] == '\0') {
        guard.fail("用法：OcrDemo.exe <图片路径> [1]");
        return 1;
    }
    const std::string image = argv[1];
    const bool withResult = argc > 2 && std::string(argv[2]) == "1";

    const OcrOutcome outcome = recognizeImageFile(image);
    if (!outcome.ok) {
        guard.fail(outcome.error);
        return 1;
    }
    if (withResult) {
        const std::string resultPath = image + "-result.txt";
        if (!writeOwnerOnly(resultPath, resultJson(outcome.imageHeight, outcome.lines))) {
            guard.fail("无法写入识别结果文件：" + resultPath);
            return 1;
        }
    }
    std::string text;
    for (const OcrLine& line : outcome.lines)
        text += line.text + "\n";
    if (text.empty() && withResult)
        text = "\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    return 0;
}
