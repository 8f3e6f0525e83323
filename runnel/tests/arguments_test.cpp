// The argument check and the modes that do no analysis: exact error lines, exit status 255 for
// -1, nothing on standard output, and no engine call before the arguments are good.
#include "runnelrun.h"

#include <gtest/gtest.h>

using namespace runneltest;

namespace {

TEST(RunnelArguments, MissingArgumentsAreListedAndNothingElseHappens) {
    struct Case {
        QStringList arguments;
        QByteArray err;
    };
    const QByteArray head = "Error: Missing parameters. Expected 4 parameters.\n";
    // The error list starts after the last argument given: two arguments leave 3 and 4 to report,
    // three leave only 4.
    const Case cases[] = {
        {{},
         head + "Missing parameter 1\nMissing parameter 2\nMissing parameter 3\n"
                "Missing parameter 4\n"},
        {{"YQ==", "Yg=="}, head + "Missing parameter 3\nMissing parameter 4\n"},
        {{"YQ==", "Yg==", "1"}, head + "Missing parameter 4\n"},
    };
    for (const Case& c : cases) {
        Folder dir;
        const QString trace = dir.path("trace.txt");
        const RunResult r = runRaw(c.arguments, trace);
        // A process's exit status keeps only the low eight bits, so -1 arrives as 255.
        EXPECT_EQ(r.status, 255) << c.arguments.size();
        EXPECT_EQ(r.err, c.err) << c.arguments.size();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(readFile(trace).isEmpty()) << "no engine call";
    }
}

TEST(RunnelArguments, ModeThatIsNoNumberEndsWithoutFileOrEngine) {
    Folder dir;
    englishPages(dir.path("a.pdf"), 1);
    // 99999999999 is all digits but exceeds a 32-bit int's 2147483647, so it must be refused just
    // like plain text, an empty mode or a sign without digits.
    for (const QString mode : {"x", "", "99999999999", "-"}) {
        const QString trace = dir.path("trace.txt");
        const RunResult r = run(dir.path("a.pdf"), dir.path("r.xml"), mode, "", trace);
        EXPECT_EQ(r.status, 255) << mode.toStdString();
        // Unlike missing arguments, a bad mode is reported by the exit status alone.
        EXPECT_TRUE(r.err.isEmpty());
        EXPECT_FALSE(QFile::exists(dir.path("r.xml")));
        EXPECT_TRUE(readFile(trace).isEmpty()) << mode.toStdString();
    }
}

TEST(RunnelArguments, UnknownModeStartsAndStopsTheEngineOnly) {
    Folder dir;
    englishPages(dir.path("a.pdf"), 1);
    const QString trace = dir.path("trace.txt");
    // The leading blank and plus sign still read as a number, so this mode passes the check that
    // stops "x" and reaches the engine start.
    const RunResult r = run(dir.path("a.pdf"), dir.path("r.xml"), " +4", "", trace);
    EXPECT_EQ(r.status, 0);
    // The whole sequence is compared, so an engine call between the start and the shutdown (125),
    // such as opening the document, would fail here.
    EXPECT_EQ(traceEntries(trace), (std::vector<std::string>{"204", "125"}));
    // Neither a result nor a temporary text-line file may remain beside the document.
    EXPECT_EQ(dir.entries(), (QStringList{"a.pdf", "trace.txt"}));
}

} // namespace
