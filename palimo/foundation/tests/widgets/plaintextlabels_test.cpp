// Reads the reader's sources: a label given a text that may come from outside (a document's or
// file's name, a folder, a title, a note's author, a web answer) shows it as plain text, unless
// the program marks the label as showing its own markup (Qt::RichText). A QLabel left in
// Qt::AutoText draws such a name as markup: "<a href=...><font size=7>" became a large link.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

namespace {

// Labels the scan flags that show nothing from outside, each with the reason.
struct Allowed {
    const char* file; // relative to palimo/
    const char* label;
    const char* why;
};
const Allowed kAllowed[] = {
    {"annotations/notelist/notelistwidget.cpp", "picture",
     "made with its parent only; it shows a picture"},
    {"tools/merge/mergedocumentdialogrows.cpp", "label",
     "the output folder's label (m_outputDirLabel, plain) under another name"},
    {"tools/merge/mergedoctablewidget.cpp", "label",
     "an ElidedLabel, which draws its text itself, as plain text"},
    {"readingaids/info/auxreadwidgetattributes.cpp", "label_fileByte",
     "a size the program computes"},
    {"readingaids/info/auxreadwidgetattributes.cpp", "label_fileSize",
     "a size the program computes"},
    {"foundation/dialogs/ownmessagebox.cpp", "title",
     "made by smallLabel, which sets plain text"},
};

// Words in a text's expression that say it may come from outside the program.
const QRegularExpression kOutside(
    QStringLiteral("(?i)(file|name|path|folder|title|author|answer|html|note|url|desc|content|"
                   "result)"));

// The text between an opening parenthesis (just before at) and its closing one.
QString argumentsFrom(const QString& s, int at) {
    int depth = 0;
    for (int j = at; j < s.size(); ++j) {
        const QChar c = s.at(j);
        if (c == '"') {
            for (++j; j < s.size() && s.at(j) != '"'; ++j)
                if (s.at(j) == '\\')
                    ++j;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (depth == 0)
                return s.mid(at, j - at);
            --depth;
        }
    }
    return s.mid(at);
}

QString firstArgument(const QString& a) {
    int depth = 0;
    for (int k = 0; k < a.size(); ++k) {
        const QChar c = a.at(k);
        if (c == '(' || c == '[' || c == '{')
            ++depth;
        else if (c == ')' || c == ']' || c == '}')
            --depth;
        else if (c == ',' && depth == 0)
            return a.left(k);
    }
    return a;
}

// The expression's code with its string literals emptied: words inside texts say nothing.
QString codeOf(QString a) {
    static const QRegularExpression literal(QStringLiteral(R"("(?:[^"\\]|\\.)*")"));
    return a.replace(literal, QStringLiteral("\"\""));
}

int lineOf(const QString& s, int at) {
    return s.leftRef(at).count('\n') + 1;
}

// "file:line label" of every label text from outside that is left in Qt::AutoText. Labels are
// known by name within their folder (declared as QLabel in a header, source or form there); a
// label given a format there (PlainText, or RichText for the program's own markup) is decided.
QStringList autoTextLabelsWithOutsideTexts(const QString& root) {
    QMap<QString, QStringList> byFolder;
    QDirIterator it(root, {"*.cpp", "*.h", "*.ui"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.contains(QStringLiteral("/tests/")))
            byFolder[QFileInfo(path).path()] << path;
    }
    const QList<QRegularExpression> declarations = {
        QRegularExpression(QStringLiteral(R"(\bQLabel\s*\*\s*(?:const\s+)?(\w+))")),
        QRegularExpression(QStringLiteral(R"((\w+)\s*=\s*new\s+QLabel\b)")),
        QRegularExpression(QStringLiteral(R"((\w+)\s*=\s*named<QLabel>)")),
        QRegularExpression(QStringLiteral(R"(\bQLabel\s+(\w+)\s*[({;])")),
        QRegularExpression(QStringLiteral(R"re(class="QLabel"\s+name="(\w+)")re")),
        QRegularExpression(QStringLiteral(R"((\w+)\s*=\s*[\w>\-.]*findChild<QLabel\s*\*>)")),
    };
    const QRegularExpression decided(
        QStringLiteral(R"((\w+)\s*(?:->|\.)setTextFormat\(\s*Qt::(?:PlainText|RichText))"));
    const QRegularExpression setText(QStringLiteral(R"((\w+)\s*(?:->|\.)setText\()"));
    const QRegularExpression made(QStringLiteral(R"((?:(\w+)\s*=\s*)?new\s+QLabel\()"));
    QSet<QString> allowed;
    for (const Allowed& a : kAllowed)
        allowed << QString::fromLatin1(a.file) + ' ' + QString::fromLatin1(a.label);

    QStringList found;
    for (auto folder = byFolder.cbegin(); folder != byFolder.cend(); ++folder) {
        QMap<QString, QString> sources;
        QSet<QString> labels, plain;
        for (const QString& path : folder.value()) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString s = QString::fromUtf8(file.readAll());
            sources[path] = s;
            for (const QRegularExpression& d : declarations)
                for (auto m = d.globalMatch(s); m.hasNext();)
                    labels << m.next().captured(1);
            for (auto m = decided.globalMatch(s); m.hasNext();)
                plain << m.next().captured(1);
        }
        for (auto source = sources.cbegin(); source != sources.cend(); ++source) {
            if (!source.key().endsWith(QLatin1String(".cpp")))
                continue;
            const QString& s = source.value();
            const QString file = source.key().mid(root.size() + 1);
            const auto flag = [&](const QString& label, int at, const QString& text) {
                if (!plain.contains(label) && codeOf(text).contains(kOutside) &&
                    !allowed.contains(file + ' ' + label))
                    found << QStringLiteral("%1:%2 %3").arg(file).arg(lineOf(s, at)).arg(label);
            };
            for (auto m = setText.globalMatch(s); m.hasNext();) {
                const QRegularExpressionMatch match = m.next();
                if (labels.contains(match.captured(1)))
                    flag(match.captured(1), match.capturedStart(),
                         argumentsFrom(s, match.capturedEnd()));
            }
            for (auto m = made.globalMatch(s); m.hasNext();) {
                const QRegularExpressionMatch match = m.next();
                const QString label =
                    match.captured(1).isEmpty() ? QStringLiteral("?") : match.captured(1);
                flag(label, match.capturedStart(),
                     firstArgument(argumentsFrom(s, match.capturedEnd())));
            }
        }
    }
    return found;
}

TEST(PlainTextLabels, NoLabelShowsATextFromOutsideAsMarkup) {
    const QString root = QStringLiteral(PALIMO_SOURCE_ROOT) + QStringLiteral("/palimo");
    ASSERT_TRUE(QFileInfo(root + "/search/ocr/savefullocrfiledialog.cpp").exists()) << "sources";
    const QStringList found = autoTextLabelsWithOutsideTexts(root);
    EXPECT_TRUE(found.isEmpty()) << found.join('\n').toStdString();
}

// The scan itself finds the two kinds it is for: a label made with a name in its text, and a
// label of a form given a name later.
TEST(PlainTextLabels, TheScanFindsALabelLeftInAutoText) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath("panel");
    const auto write = [&](const QString& name, const QByteArray& text) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write("panel/dialog.cpp",
          "auto* message = new QLabel(QStringLiteral(\"对文件 %1\").arg(fileName), this);\n"
          "auto* done = new QLabel(QStringLiteral(\"完成\"), this);\n");
    write("panel/form.h", "QLabel* label_fileName;\nQLabel* label_count;\n");
    write("panel/attributes.cpp", "ui->label_fileName->setText(info.completeBaseName());\n"
                                  "ui->label_count->setText(QString::number(count));\n");
    EXPECT_EQ(autoTextLabelsWithOutsideTexts(dir.path()),
              (QStringList{"panel/attributes.cpp:1 label_fileName", "panel/dialog.cpp:1 message"}));
    write("panel/form.cpp", "label_fileName->setTextFormat(Qt::PlainText);\n"
                            "message->setTextFormat(Qt::PlainText);\n");
    EXPECT_EQ(autoTextLabelsWithOutsideTexts(dir.path()), QStringList());
}

} // namespace
