// OcrDemo.exe <image> [1]
// Prints the recognised text (UTF-8, one line per text line) on standard output. With "1" also
// writes "<image>-result.txt": {"image_hight": <input height>, "ocr": [{"context", "position":
// [x, y, w, h]}]}, and standard output is then never empty on success (a line feed when nothing
// was recognised). Standard error carries real failures only; the exit code is 1 on failure.
#include "ocrrecognizer.h"
#include "stderrguard.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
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
        std::ofstream file(resultPath, std::ios::binary | std::ios::trunc);
        file << resultJson(outcome.imageHeight, outcome.lines);
        file.close();
        if (!file) {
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
