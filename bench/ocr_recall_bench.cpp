// The OCR helper program against Tesseract alone (`tesseract page.png - -l chi_sim+eng`) on
// generated book pages: a Chinese page with some Latin words and an English page, set in
// WenQuanYi Zen Hei and drawn at 150 and 300 dpi the way a scanner hands them over (grey
// anti-aliased glyphs, the resolution stored in the PNG file).
//
// BM_Ocr/<reader>/<page>/dpi:<n> runs one of the two as a child process on one page and reports
// its character recall (recall: the share of the page's letters, digits and Chinese characters
// that the recognised text holds in order, by longest common subsequence; marks and blanks are
// not counted) beside its time: seconds (wall) and cpu_seconds (the child's processor time).
// The helper's runs also report recall_over_tesseract, its recall over Tesseract's on the same
// page in the same run (it must be at least 1 on every page), and time_over_tesseract, its
// wall time over Tesseract's. Both readers run with OpenMP held to one thread, as the reader
// starts the helper.
//
// OCR_BENCH_PAGES=<folder> keeps the drawn pages and both readers' texts there for a look;
// OCR_BENCH_HELPER=<program> runs another build of the helper (an earlier one, for a
// before-and-after figure).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

// Prose of our own, a page's worth each.
const char* const kChinese[] = {
    "清晨的图书馆总是很安静，阳光从高大的窗户照进来，落在一排排书架上。管理员早已把昨天归还的书"
    "放回原处，又在门口的桌子上摆好了新到的期刊。第一位读者是一位退休的老师，他每天都来这里读报，"
    "然后借走两本关于地方历史的书。",
    "这座城市的历史可以追溯到一千多年以前。最初它只是河边的一个小集市，来往的商人在这里交换粮食、"
    "布匹和茶叶。后来修建了城墙和码头，人口逐渐增多，街道也越来越繁华。到了近代，铁路从城北经过，"
    "工厂和学校相继建立起来。",
    "研究地方历史需要耐心。档案馆里保存着大量的契约、账簿和书信，它们记录了普通人的生活。有一位研究"
    "者花了三年时间整理一个家族的账簿，从中发现了当年物价变化的规律，并写成了一本受到好评的著作。"
    "她说，最重要的是尊重材料，不要急于下结论。",
    "近年来，许多图书馆开始把珍贵的古籍扫描成数字图像，供读者在网上查阅。扫描之后还要进行文字识别，"
    "把图像变成可以检索的文本。这项工作看似简单，其实很不容易：纸张发黄、字迹模糊、版式复杂，都会影"
    "响识别的准确率。工作人员通常要逐页校对，改正识别错误。",
    "为了提高效率，有的团队尝试使用 OCR 软件先做一遍粗略识别，再由人工检查。他们发现，图像的分辨率"
    "对结果影响很大：分辨率太低，笔画细节就会丢失；分辨率太高，文件又会变得很大。经过比较，他们选定了"
    "每英寸三百点作为标准，并为每一页保存原始图像和识别文本。",
    "傍晚时分，读者渐渐离开，图书馆又恢复了平静。管理员关上窗户，检查每一个阅览室，确认没有遗留的物"
    "品。明天还会有新的读者到来，他们会在这里寻找答案，也会带着新的问题离开。知识就是这样一代一代地"
    "传递下去的。",
};

const char* const kEnglish[] = {
    "The reading room opens at eight in the morning. By then the staff have returned yesterday's "
    "books to the shelves and laid out the new journals on the long table by the door. The first "
    "visitor is usually a retired teacher who reads the papers and borrows two books on local "
    "history before noon.",
    "The town grew from a small market by the river, where traders met to exchange grain, cloth "
    "and tea. Walls and a harbour followed, and with them more people and busier streets. In 1887 "
    "the railway reached the northern suburbs, and factories and schools soon stood along the "
    "line.",
    "Local history asks for patience. The archive keeps thousands of contracts, account books and "
    "letters that record the lives of ordinary families. One researcher spent three years on the "
    "accounts of a single household and found in them a clear pattern of rising prices, which she "
    "described in a well received study.",
    "Many libraries now scan their rare books and offer the images online. Recognising the text "
    "of such images is harder than it looks: yellowed paper, faint ink and crowded layouts all "
    "lower the accuracy, and the staff still check every page by hand before the text is "
    "published in the catalogue.",
    "Resolution matters a great deal. Too low, and the fine strokes of small type are lost; too "
    "high, and the files become unwieldy. After some trials the team settled on three hundred "
    "dots per inch and kept both the image and the recognised text of each page.",
};

// What a scanner makes of the drawn page: grey paper and ink instead of white and black, the
// optics' slight blur, the sensor's noise and specks of dust (the same on every run).
QImage scanned(const QImage& drawn) {
    const QImage grey = drawn.convertToFormat(QImage::Format_Grayscale8);
    QImage out(grey.size(), QImage::Format_Grayscale8);
    out.setDotsPerMeterX(drawn.dotsPerMeterX());
    out.setDotsPerMeterY(drawn.dotsPerMeterY());
    std::mt19937 noise(150);
    std::uniform_int_distribution<int> jitter(-25, 25);
    std::uniform_int_distribution<int> dust(0, 3999);
    const int w = grey.width(), h = grey.height();
    for (int y = 0; y < h; ++y) {
        uchar* o = out.scanLine(y);
        for (int x = 0; x < w; ++x) {
            int sum = 0, weight = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                const int yy = std::clamp(y + dy, 0, h - 1);
                const uchar* row = grey.constScanLine(yy);
                for (int dx = -1; dx <= 1; ++dx) {
                    const int k = (dx == 0 ? 2 : 1) * (dy == 0 ? 2 : 1);
                    sum += k * row[std::clamp(x + dx, 0, w - 1)];
                    weight += k;
                }
            }
            const int v = 70 + (sum / weight) * (228 - 70) / 255 + jitter(noise);
            o[x] = uchar(dust(noise) == 0 ? 30 : std::clamp(v, 0, 255));
        }
    }
    return out;
}

struct Page {
    QString png;   // the drawn page
    QString truth; // what it says, lines joined by line feeds
};

// The page: A4 at the given resolution, 15 mm margins, filled with the paragraphs wrapped to the
// text width (a two-character indent for Chinese), then scanned.
Page drawPage(const QString& folder, const char* name, bool chinese, int dpi) {
    const double px = dpi / 72.0;
    QImage img(int(8.27 * dpi), int(11.69 * dpi), QImage::Format_RGB32);
    img.fill(Qt::white);
    img.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
    img.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
    QFont font(QStringLiteral("WenQuanYi Zen Hei"));
    font.setPixelSize(int(std::lround((chinese ? 10.5 : 10.0) * px)));
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font);
    p.setPen(Qt::black);
    const QFontMetricsF fm(font);
    const double margin = 15 / 25.4 * dpi;
    const double width = img.width() - 2 * margin;
    const double lineHeight = fm.height() * 1.5;
    double y = margin + fm.ascent();
    QString truth;
    const double bottom = img.height() - margin;
    auto put = [&](const QString& line, double indent) {
        if (y > bottom)
            return;
        p.drawText(QPointF(margin + indent, y), line);
        truth += line + QLatin1Char('\n');
        y += lineHeight;
    };
    const std::vector<const char*> paragraphs = chinese ? std::vector<const char*>(std::begin(kChinese), std::end(kChinese))
                                     : std::vector<const char*>(std::begin(kEnglish), std::end(kEnglish));
    // The paragraphs over and over until the page is full.
    for (size_t i = 0; y <= bottom; ++i) {
        const QString text = QString::fromUtf8(paragraphs[i % paragraphs.size()]);
        double indent = chinese ? fm.horizontalAdvance(QStringLiteral("中中")) : 0;
        QString line;
        // Chinese breaks anywhere; English at blanks.
        const QStringList pieces = chinese ? text.split(QString(), Qt::SkipEmptyParts)
                                           : text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString sep = chinese ? QString() : QStringLiteral(" ");
        for (const QString& piece : pieces) {
            const QString candidate = line.isEmpty() ? piece : line + sep + piece;
            if (!line.isEmpty() && fm.horizontalAdvance(candidate) > width - indent) {
                put(line, indent);
                indent = 0;
                line = piece;
            } else {
                line = candidate;
            }
        }
        if (!line.isEmpty())
            put(line, indent);
        y += lineHeight * 0.3;
    }
    p.end();
    Page page;
    page.png = folder + QStringLiteral("/%1-%2dpi.png").arg(QLatin1String(name)).arg(dpi);
    page.truth = truth;
    scanned(img).save(page.png);
    return page;
}

bool isCounted(uint c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           (c >= 0x4E00 && c <= 0x9FFF);
}

std::vector<uint> countedChars(const QString& s) {
    std::vector<uint> out;
    for (uint c : s.toUcs4())
        if (isCounted(c))
            out.push_back(c);
    return out;
}

// Share of the truth's counted characters found in order in the recognised text.
double recall(const QString& truth, const QString& recognised) {
    const std::vector<uint> a = countedChars(truth), b = countedChars(recognised);
    if (a.empty())
        return 1.0;
    std::vector<int> prev(b.size() + 1, 0), cur(b.size() + 1, 0);
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j)
            cur[j] = a[i - 1] == b[j - 1] ? prev[j - 1] + 1 : std::max(prev[j], cur[j - 1]);
        std::swap(prev, cur);
    }
    return double(prev[b.size()]) / double(a.size());
}

QString folder() {
    static std::unique_ptr<QTemporaryDir> temp;
    const QByteArray keep = qgetenv("OCR_BENCH_PAGES");
    if (!keep.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(keep));
        return QString::fromLocal8Bit(keep);
    }
    if (!temp)
        temp = std::make_unique<QTemporaryDir>();
    return temp->path();
}

const Page& pageFor(bool chinese, int dpi) {
    static std::map<std::pair<bool, int>, Page> pages;
    auto it = pages.find({chinese, dpi});
    if (it == pages.end())
        it = pages.emplace(std::make_pair(chinese, dpi),
                           drawPage(folder(), chinese ? "chinese" : "english", chinese, dpi))
                 .first;
    return it->second;
}

// The processor time of this process's children that have ended, in seconds.
double childrenCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// One run of program: its text, wall time and processor time.
struct Run {
    QString text;
    double seconds = 0;
    double cpuSeconds = 0;
};

Run run(const QString& program, const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    const double cpuBefore = childrenCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    p.start(program, args);
    p.waitForFinished(300000);
    Run r;
    r.seconds = double(clock.nsecsElapsed()) / 1e9;
    r.cpuSeconds = childrenCpuSeconds() - cpuBefore;
    r.text = QString::fromUtf8(p.readAllStandardOutput());
    return r;
}

enum Reader { kTesseract = 0, kHelper = 1 };

std::map<std::pair<bool, int>, double>& tesseractRecall() {
    static std::map<std::pair<bool, int>, double> r;
    return r;
}

std::map<std::pair<bool, int>, double>& tesseractSeconds() {
    static std::map<std::pair<bool, int>, double> s;
    return s;
}

void BM_Ocr(benchmark::State& state) {
    const auto reader = Reader(state.range(0));
    const bool chinese = state.range(1) != 0;
    const int dpi = int(state.range(2));
    const Page& page = pageFor(chinese, dpi);
    QString text;
    Run last;
    for (auto _ : state) {
        last = reader == kTesseract
                   ? run(QStringLiteral("tesseract"),
                         {page.png, QStringLiteral("-"), QStringLiteral("-l"),
                          QStringLiteral("chi_sim+eng")})
                   : run(qEnvironmentVariableIsEmpty("OCR_BENCH_HELPER")
                             ? QStringLiteral(OCRHELPER_PROGRAM)
                             : qEnvironmentVariable("OCR_BENCH_HELPER"),
                         {page.png});
        text = last.text;
    }
    const double r = recall(page.truth, text);
    state.counters["recall"] = r;
    state.counters["seconds"] = last.seconds;
    state.counters["cpu_seconds"] = last.cpuSeconds;
    if (reader == kTesseract) {
        tesseractRecall()[{chinese, dpi}] = r;
        tesseractSeconds()[{chinese, dpi}] = last.seconds;
    } else {
        const auto t = tesseractRecall().find({chinese, dpi});
        if (t != tesseractRecall().end() && t->second > 0)
            state.counters["recall_over_tesseract"] = r / t->second;
        const auto s = tesseractSeconds().find({chinese, dpi});
        if (s != tesseractSeconds().end() && s->second > 0)
            state.counters["time_over_tesseract"] = last.seconds / s->second;
    }
    if (!qEnvironmentVariableIsEmpty("OCR_BENCH_PAGES")) {
        QFile out(page.png + (reader == kTesseract ? ".tesseract.txt" : ".helper.txt"));
        if (out.open(QIODevice::WriteOnly))
            out.write(text.toUtf8());
        QFile truth(page.png + ".truth.txt");
        if (truth.open(QIODevice::WriteOnly))
            truth.write(page.truth.toUtf8());
    }
    state.SetLabel(reader == kTesseract ? "tesseract" : "helper");
}

// Tesseract first on each page, so the helper's run can be set against it.
void Pages(benchmark::internal::Benchmark* b) {
    b->ArgNames({"reader", "chinese", "dpi"});
    for (int chinese : {1, 0})
        for (int dpi : {150, 300})
            for (int reader : {kTesseract, kHelper})
                b->Args({reader, chinese, dpi});
}

BENCHMARK(BM_Ocr)->Apply(Pages)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
