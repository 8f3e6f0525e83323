// The themed pictures: every picture the reader's code names by a fixed name is in the resources
// of both themes, so no button, menu item or cursor comes up blank in either theme.
#include "foundation/widgets/themehelper.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

struct Named {
    QString name;  // relative to the theme folder
    QString where; // the first source file naming it
};

// Names in string literals of the code (tests excluded): bare picture names, which go below a
// theme folder, and ":/theme/<theme>/" paths, whose picture must exist in the other theme too.
// Other resource paths (":/pic/...") are kept whole, with their leading ":/".
QList<Named> namesInCode() {
    const QRegularExpression bare(
        "\"((?:[A-Za-z0-9_]+/)*[A-Za-z0-9][A-Za-z0-9_-]*\\.(?:png|gif|svg|ico))\"");
    const QRegularExpression themed(":/theme/(?:light|dark)/([A-Za-z0-9_/-]+\\.(?:png|gif|svg|ico))");
    const QRegularExpression other("(:/(?!theme/)[A-Za-z0-9_/-]+\\.(?:png|gif|svg|ico))");
    QList<Named> out;
    QStringList seen;
    const auto note = [&](const QString& name, const QString& file) {
        if (!seen.contains(name)) {
            seen << name;
            out.append({name, file});
        }
    };
    const QString root = QStringLiteral(PALIMO_SOURCE_DIR "/palimo");
    QDirIterator it(root, {"*.cpp", "*.h", "*.ui"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains("/tests/") || path.contains("/helpdoc/"))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        const QString rel = path.mid(root.size() + 1);
        for (auto m = themed.globalMatch(text); m.hasNext();)
            note(m.next().captured(1), rel);
        for (auto m = other.globalMatch(text); m.hasNext();)
            note(m.next().captured(1), rel);
        if (!path.endsWith(".ui"))
            for (auto m = bare.globalMatch(text); m.hasNext();)
                note(m.next().captured(1), rel);
    }
    return out;
}

TEST(ThemePictures, EveryPictureTheCodeNamesExistsInBothThemes) {
    ThemeHelper::initResources();
    const QList<Named> names = namesInCode();
    // The left strip's, the text menu's and the hand tool's pictures are among them.
    QStringList plain;
    for (const Named& n : names)
        plain << n.name;
    for (const char* expected : {"hand_inPage.png", "fullscreen_exit.png", "ChatZek/explain.png",
                                 "about_grey.png", "copy.png", "fix_mode_sel.png"})
        EXPECT_TRUE(plain.contains(expected)) << expected;
    for (const Named& n : names) {
        if (n.name.startsWith(":/")) {
            EXPECT_TRUE(QImageReader(n.name).canRead())
                << n.name.toStdString() << " named in " << n.where.toStdString();
            continue;
        }
        for (const char* theme : {"light", "dark"}) {
            const QString path = QString(":/theme/%1/%2").arg(theme, n.name);
            EXPECT_TRUE(QFile::exists(path) && QImageReader(path).canRead())
                << path.toStdString() << " named in " << n.where.toStdString();
        }
    }
}

// Names the code puts together from parts, so they appear in no literal whole.
TEST(ThemePictures, ComposedNamesExistInBothThemes) {
    ThemeHelper::initResources();
    QStringList names;
    for (const char* cloud : {"localfile_cloud", "cloudfile_cloud", "cloudhavenew_cloud"})
        names << QString("%1.png").arg(cloud) << QString("%1_grey.png").arg(cloud);
    for (int i = 1; i <= 8; ++i)
        names << QString("images/ico%1.ico").arg(i, 5, 10, QChar('0'));
    for (const char* type : {"zek", "pdf", "epub", "ofd"})
        names << QString("filetype/file_type_%1.png").arg(type);
    for (const QString& name : qAsConst(names))
        for (const char* theme : {"light", "dark"})
            EXPECT_TRUE(QFile::exists(QString(":/theme/%1/%2").arg(theme, name)))
                << theme << " " << name.toStdString();
}

} // namespace
