/*
 * Test helpers that run the built program as a child process and read back what it leaves, plus
 * generators for the documents it is fed. run() and startRun() encode the arguments as the real
 * caller does, and runLimited() does so for a child under resource limits. These paths go through
 * startRunnel() for the environment, and the blocking ones end in finishRun(), which turns the
 * outcome into a RunResult. The remaining functions read traces and result XML by path.
 */
#include "runnelrun.h"

#include "eventwait.h"
#include "pdffixture.h"
#include "resourcelimits.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <sstream>

namespace runneltest {

Folder::Folder() {
    // The folder and what the runs left in it go away with the Folder object, so paths taken from
    // it must not outlive it.
    m_dir.setAutoRemove(true);
}

QStringList Folder::entries() const {
    return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
}

namespace {

// A runnel process whose child applies the resource limits before the program starts.
class LimitedProcess : public QProcess {
public:
    LimitedProcess(size_t memoryBytes, unsigned seconds)
        : m_memoryBytes(memoryBytes), m_seconds(seconds) {}

protected:
    // QProcess calls this in the forked child before the program is executed, so the limits bind
    // the run and the test process keeps its own.
    void setupChildProcess() override {
        testsupport::limitThisProcess(m_memoryBytes, m_seconds);
    }

private:
    size_t m_memoryBytes;
    unsigned m_seconds;
};

// Base64 leaves only ASCII in the two paths, so fromLatin1 loses nothing. Four arguments are
// passed even without toUnicode, which is then an empty string.
QStringList palimoArguments(const QString& document, const QString& result, const QString& mode,
                            const QString& toUnicode = QString()) {
    return {QString::fromLatin1(document.toUtf8().toBase64()),
            QString::fromLatin1(result.toUtf8().toBase64()), mode, toUnicode};
}

void startRunnel(QProcess& process, const QStringList& arguments, const QString& tracePath,
                 const QString& tempDir = QString(),
                 const QStringList& environment = QStringList()) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A trace setting inherited from the shell that runs the tests must not reach a run that asked
    // for none.
    env.remove(QStringLiteral("DOCORA_TRACE"));
    // Splits at the first '=' only: "A=b=c" sets A to "b=c".
    for (const QString& entry : environment)
        env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    // Set after the extra entries, so an explicit tracePath or tempDir wins over the same name
    // given in environment.
    if (!tracePath.isEmpty())
        env.insert(QStringLiteral("DOCORA_TRACE"), tracePath);
    if (!tempDir.isEmpty())
        env.insert(QStringLiteral("TMPDIR"), tempDir);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(RUNNEL_PROGRAM), arguments);
}

RunResult finishRun(QProcess& process) {
    RunResult result;
    // A run that times out or dies by a signal keeps the default status -1 and empty output, which
    // sets it apart from a program that exits with 255. When the wait times out, destroying the
    // caller's QProcess kills the child.
    if (!process.waitForFinished(testsupport::kEventDeadlineMs) ||
        process.exitStatus() != QProcess::NormalExit)
        return result;
    result.status = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

} // namespace

RunResult runRaw(const QStringList& arguments, const QString& tracePath) {
    QProcess process;
    startRunnel(process, arguments, tracePath);
    return finishRun(process);
}

RunResult run(const QString& document, const QString& result, const QString& mode,
              const QString& toUnicode, const QString& tracePath) {
    return runRaw(palimoArguments(document, result, mode, toUnicode), tracePath);
}

RunResult runLimited(const QString& document, const QString& result, const QString& mode,
                     size_t memoryBytes, unsigned seconds, const QStringList& environment) {
    LimitedProcess process(memoryBytes, seconds);
    startRunnel(process, palimoArguments(document, result, mode), QString(), QString(),
                environment);
    return finishRun(process);
}

std::unique_ptr<QProcess> startRun(const QString& document, const QString& result,
                                   const QString& mode, const QString& tempDir) {
    // Held by pointer because a QProcess can be neither copied nor moved. The caller must keep it
    // until the run has ended, since destroying it kills the program.
    auto process = std::make_unique<QProcess>();
    startRunnel(*process, palimoArguments(document, result, mode), QString(), tempDir);
    return process;
}

std::vector<std::string> traceEntries(const QString& tracePath) {
    std::vector<std::string> entries;
    std::istringstream lines(readFile(tracePath).toStdString());
    // Keeps the text before the first blank: "204 abc" gives "204". A line without a blank is kept
    // whole, as substr then gets npos.
    for (std::string line; std::getline(lines, line);)
        entries.push_back(line.substr(0, line.find(' ')));
    return entries;
}

int countOf(const std::vector<std::string>& entries, const std::string& entry) {
    return int(std::count(entries.begin(), entries.end(), entry));
}

CMarkup load(const QString& path) {
    CMarkup doc;
    doc.Load(path.toUtf8().toStdString());
    return doc;
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads like an empty one, so a test that cares must check for
    // existence itself.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

namespace {

// Enters the elements of path one by one; false when one is missing.
bool enter(CMarkup& doc, const std::string& path) {
    // The search starts from the top each time, so calls on the same document do not depend on
    // each other.
    doc.ResetPos();
    std::istringstream tags(path);
    bool first = true;
    for (std::string tag; std::getline(tags, tag, '/');) {
        // Descends before every tag but the first: for "Pages/Page" it finds Pages, goes in and
        // finds Page. The position ends on the last element, not inside it, so its attributes can
        // be read directly.
        if (!first)
            doc.IntoElem();
        first = false;
        if (!doc.FindElem(tag))
            return false;
    }
    return true;
}

} // namespace

std::string attribute(CMarkup& doc, const std::string& path, const std::string& name) {
    // "(missing)" tells an absent element from an absent attribute, which gives an empty string.
    return enter(doc, path) ? doc.GetAttrib(name) : "(missing)";
}

std::vector<std::string> childTags(CMarkup& doc, const std::string& path) {
    std::vector<std::string> tags;
    if (!enter(doc, path))
        return {"(missing)"};
    // enter() stops on the element itself, so its children are reached only after this step. An
    // element without children gives an empty list, not "(missing)".
    doc.IntoElem();
    while (doc.FindElem())
        tags.push_back(doc.GetTagName());
    return tags;
}

void englishPages(const QString& path, int pages) {
    testsupport::PdfFixture pdf;
    for (int p = 1; p <= pages; ++p) {
        pdf.addPage(595, 842);
        // Eight lines at y 100 to 212; page and line numbers make each text unique in the
        // document.
        for (int i = 0; i < 8; ++i)
            pdf.text(72, 100 + 16 * i, 11,
                     "Page " + std::to_string(p) + " line " + std::to_string(i) +
                         " of an English article about reading");
    }
    pdf.save(path.toStdString());
}

void smallNumberedPages(const QString& path, int pages) {
    testsupport::PdfFixture pdf;
    for (int p = 1; p <= pages; ++p) {
        pdf.addPage(60, 40);
        pdf.text(5, 20, 6, "page " + std::to_string(p));
    }
    pdf.save(path.toStdString());
}

void chinesePage(const QString& path) {
    testsupport::PdfFixture pdf;
    pdf.addPage(595, 842);
    // Each line holds 13 ideographs and no ASCII letter, and the line number does not count as a
    // letter, so the text is clearly Chinese by ratio.
    for (int i = 0; i < 12; ++i)
        pdf.text(72, 100 + 20 * i, 10.5, "正文第" + std::to_string(i + 1) + "行研究数据与分析结果");
    pdf.save(path.toStdString());
}

void scannedPages(const QString& path) {
    testsupport::PdfFixture pdf;
    for (int p = 0; p < 2; ++p) {
        // The image covers the whole page and no text is added, as in a scan without a text layer.
        pdf.addPage(595, 842);
        pdf.image(0, 0, 595, 842);
    }
    pdf.save(path.toStdString());
}

void textFile(const QString& path) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("just some text, not a PDF\n");
}

} // namespace runneltest
