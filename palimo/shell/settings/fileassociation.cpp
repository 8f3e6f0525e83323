/*
 * Decides whether the program may claim its document types, then writes class keys to the registry
 * and hands argument lists to an external tool. Both associate and setAssociation pass
 * installationTest first and change nothing when it fails. The suffix and ProgId lists are
 * parallel, so a suffix finds its ProgId by position. In registerTypes the keys are written before
 * the tool runs, so they stay in place even when the tool is absent.
 */
#include "shell/settings/fileassociation.h"

#include "foundation/dialogs/dialogseam.h"
#include "desktopregistry.h"
#include "childprocess.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <memory>
#include <vector>

namespace {
constexpr int kToolWaitMs = 30000;
} // namespace

void runToolsTogether(const QString& program, const QList<QStringList>& lists, int waitMs) {
    // QProcess can be neither copied nor moved, so the vector holds pointers. A process still
    // running when they are destroyed is killed.
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const QStringList& arguments : lists) {
        processes.push_back(std::make_unique<QProcess>());
        startChild(*processes.back(), program, arguments);
    }
    // The processes run side by side but the waits add up: four that hang, at 30000 ms each, hold
    // the caller for 120 seconds.
    for (const auto& process : processes)
        process->waitForFinished(waitMs);
}

FileAssociation::FileAssociation(Registry& registry, const QString& programFolder,
                                 const QStringList& suffixes, const QStringList& progIds,
                                 QWidget* parent)
    : m_registry(registry), m_programFolder(programFolder), m_suffixes(suffixes),
      m_progIds(progIds), m_parent(parent),
      m_runTools([](const QString& program, const QList<QStringList>& lists) {
          runToolsTogether(program, lists, kToolWaitMs);
      }) {}

QString FileAssociation::installPath() const {
    return m_registry.value(Registry::LocalMachine, QStringLiteral("SOFTWARE/palimo_PC/InstPath"))
        .toString();
}

bool FileAssociation::isAssociated() const {
    for (int i = 0; i < m_suffixes.size(); ++i) {
        // The keys carry the dot that m_suffixes lacks: "zek" is looked up as ".zek/Default". The
        // first mismatch decides.
        const QString key = QStringLiteral(".%1/Default").arg(m_suffixes.at(i));
        if (m_registry.value(Registry::ClassesRoot, key).toString() != m_progIds.value(i))
            return false;
    }
    return true;
}

bool FileAssociation::installationTest(bool ask) {
    const QString installed = installPath();
    if (installed.isEmpty()) {
        QMessageBox box(QMessageBox::Warning, QObject::tr("应用程序未正确安装"),
                        QObject::tr("请使用正确格式安装包"), QMessageBox::Ok, m_parent);
        DialogSeam::exec(&box);
        return false;
    }
    const QString here = QDir::toNativeSeparators(m_programFolder);
    // Without ask, a differing folder passes as well. setAssociation hands its enable flag in
    // here, so removing associations never asks about the folder.
    if (!ask || here.compare(installed, Qt::CaseInsensitive) == 0)
        return true;
    const QString text =
        QObject::tr("当前路径：%1\n安装路径: %2 \n使用当前路径进行文件关联, 是否继续")
            .arg(here, installed);
    return DialogSeam::question(m_parent, QObject::tr("应用程序路径和安装路径冲突"), text,
                                QMessageBox::Ok | QMessageBox::Cancel,
                                QMessageBox::Cancel) == QMessageBox::Ok;
}

bool FileAssociation::associate() {
    if (!installationTest(true))
        return false;
    registerTypes();
    return true;
}

QString FileAssociation::toolPath() const {
    return m_programFolder + QStringLiteral("/SFTA.exe");
}

QString FileAssociation::programExe() const {
    return QDir::toNativeSeparators(m_programFolder) + QStringLiteral("\\palimo.exe");
}

QString FileAssociation::progIdOf(const QString& suffix) const {
    // An unknown suffix gives index -1, for which value() returns an empty string instead of
    // failing.
    return m_progIds.value(m_suffixes.indexOf(suffix));
}

void FileAssociation::registerTypes() {
    // The "%1" stays literal in the stored command; the Windows shell puts the opened document's
    // path there.
    const QString command = programExe() + QStringLiteral("  \"%1\"");
    for (int i = 0; i < m_suffixes.size(); ++i) {
        const QString suffix = QStringLiteral("Software/Classes/.") + m_suffixes.at(i);
        const QString progId = m_progIds.value(i);
        // For "zek" this sets .zek/Default to "palimo90.ZEK", lists that ProgId under
        // OpenWithProgIds, and gives the ProgId its open command.
        m_registry.setValue(Registry::CurrentUser, suffix + QStringLiteral("/Default"), progId);
        m_registry.setValue(Registry::CurrentUser,
                            suffix + QStringLiteral("/OpenWithProgIds/") + progId, QString());
        m_registry.setValue(Registry::CurrentUser,
                            QStringLiteral("Software/Classes/%1/shell/Open/Command/Default")
                                .arg(progId),
                            command);
    }
    notifyAssociationsChanged();
    if (!QFileInfo::exists(toolPath()))
        return;
    QList<QStringList> lists;
    // Only these four have their default set by the tool; other suffixes get just the class keys
    // above.
    for (const char* suffix : {"zek", "wem", "zq", "vri"})
        lists << QStringList{progIdOf(QLatin1String(suffix)), QLatin1Char('.') + QLatin1String(suffix)};
    m_runTools(toolPath(), lists);
}

int FileAssociation::setAssociation(const QString& setName, bool enable) {
    if (!installationTest(enable))
        return 0;
    if (!QFileInfo::exists(toolPath()))
        return 1;
    if (setName == QLatin1String("allFormat")) {
        QList<QStringList> lists;
        for (const char* type : {"zek", "vri", "wem", "zq", "ykt", "pdf", "epub", "ofd"}) {
            const QString suffix = QLatin1Char('.') + QLatin1String(type);
            const QString progId = progIdOf(QLatin1String(type));
            lists << (enable ? QStringList{"-r", programExe(), suffix, progId}
                             : QStringList{"-u", progId, suffix});
        }
        m_runTools(toolPath(), lists);
        return 1;
    }
    // setName brings its own dot, which serves both strings: ".zek" gives the key
    // SOFTWARE/Classes/.zek/Default and the value "palimo90.ZEK".
    m_registry.setValue(Registry::LocalMachine,
                        QStringLiteral("SOFTWARE/Classes/") + setName.toLower() +
                            QStringLiteral("/Default"),
                        QStringLiteral("palimo90") + setName.toUpper());
    notifyAssociationsChanged();
    return 1;
}
