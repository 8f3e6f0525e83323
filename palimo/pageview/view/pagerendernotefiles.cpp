// PageRender: where a document's notes come from and go to: the note file, the temporary note
// copy of a cloud document, note files of older versions, the notes stored in the document and
// the import of any note file.
#include "pageview/view/pagerender.h"

#include "annotations/model/noteobject.h"
#include "annotations/model/notestore.h"
#include "annotations/model/notetypes.h"
#include "annotations/xml/notexml.h"
#include "foundation/dialogs/shareddialogs.h"
#include "foundation/files/documentdigest.h"
#include "foundation/files/engineopen.h"
#include "foundation/files/fileidentity.h"
#include "foundation/files/fileoperations.h"
#include "foundation/files/notepaths.h"
#include "foundation/files/safepaths.h"

#include <desktopregistry.h>
#include <docora.h>

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTimer>

#include <unistd.h>
#include <unordered_set>

namespace {

constexpr int kLegacyDigestBytes = kDocumentHeadBytes;

QString documentsFolder() {
    return QString::fromStdString(getPersonalFolderPath());
}

} // namespace

int PageRender::readNotesIntoDocument(const QByteArray& xml, bool redBlueSwapped,
                                      QMap<int, int>& rotations, bool* whole) {
    std::vector<NoteObject*> all;
    std::map<int, PageNotes> byPage;
    std::map<int, int> turned;
    for (int i = 0; i < m_state.pageCount; ++i)
        turned[i] = rotations.value(i, 0);
    const bool read =
        readNotesXml(xml.constData(), xml.size(), all, byPage, turned, redBlueSwapped);
    if (whole)
        *whole = read;
    for (const auto& [index, degrees] : turned) {
        if (degrees != 0 || rotations.contains(index))
            rotations[index] = degrees;
    }
    std::unordered_set<std::string> used;
    for (const NoteObject* o : m_objects)
        used.insert(o->id);
    assignUniqueNoteIds(all, used);
    for (NoteObject* o : all) {
        m_objects.push_back(o);
        m_pageObjects[o->page].push_back(o);
        m_noteStore->insert(o);
    }
    return int(all.size());
}

bool PageRender::prepareNotePaths() {
    const bool cloud = m_fileKind == 1;
    m_noteFilePath = getNoteXmlPath(m_filePath, cloud, m_fileId);
    if (!cloud)
        return true;
    // The cloud file id names a folder: one that is not a plain name is refused like a folder
    // that cannot be made.
    const QString temp = getPrivateTempDir();
    const QString name = toSafeFileName(m_cloudFileId);
    const QString folder = temp + "/" + name;
    if (temp.isEmpty() || name.isEmpty() || name != m_cloudFileId || !QDir().mkpath(folder)) {
        showMessageBox(this, tr("错误"), tr("创建目录失败，请确定是否权限不足。"));
        return false;
    }
    m_cloudNoteFilePath = folder + "/" + QFileInfo(m_noteFilePath).fileName();
    return true;
}

PageRender::LegacyNoteLook PageRender::legacyNoteLook() const {
    LegacyNoteLook look;
    look.document = m_filePath;
    // The document's first bytes as its digests took them; else read where the look is made.
    DocumentDigest taken;
    if (knownDocumentDigest(m_filePath, &taken)) {
        look.head = taken.head;
        look.headKnown = true;
    }
    // Older versions kept their note folder in the registry; every one of them is looked at,
    // also after a hit, then the default folder.
    static const char* const kOlderVersions[] = {"palimo 8.1u", "palimo 8.1", "palimo 7.3u",
                                                 "palimo"};
    for (const char* version : kOlderVersions) {
        const QString books =
            Registry::system()
                .value(Registry::CurrentUser,
                       QStringLiteral("Software/Vosk/%1/Config/My eBooks").arg(version))
                .toString();
        if (!books.isEmpty())
            look.folders << books + "/My Notes";
    }
    const QString documents = documentsFolder();
    if (!documents.isEmpty())
        look.folders << documents + "/My eBooks/My Notes";
    return look;
}

QStringList PageRender::legacyNoteFiles(const LegacyNoteLook& look, bool firstOnly) {
    QStringList found;
    auto take = [&found, firstOnly](const QString& candidate) {
        if (firstOnly && !found.isEmpty())
            return;
        const QString path = QDir::cleanPath(candidate);
        if (QFileInfo(path).isFile() && !found.contains(path))
            found << path;
    };
    // Opened without waiting: a FIFO put in the document's place must not hold the look.
    QByteArray head = look.head;
    bool headRead = look.headKnown;
    if (!headRead) {
        if (const int document = openRegularFile(look.document); document >= 0) {
            if (!readFdAt(document, 0, kLegacyDigestBytes, head))
                head.clear();
            ::close(document);
            headRead = true;
        }
    }
    if (headRead) {
        unsigned char digest[16] = {};
        docora_93(digest, head.constData(), head.size());
        const QString name =
            QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), 16).toHex()) +
            ".xml";
        for (const QString& folder : look.folders)
            take(folder + "/" + name);
    }
    const QFileInfo info(look.document);
    take(info.path() + "/" + info.fileName().section('.', 0, 0) + ".xml");
    return found;
}

QStringList PageRender::findLegacyNoteFiles() const {
    return legacyNoteFiles(legacyNoteLook(), false);
}

QString PageRender::getLocalFilePath() const {
    if (m_fileKind == 1 && !m_cloudNoteFilePath.isEmpty() &&
        QFileInfo(m_cloudNoteFilePath).isFile())
        return m_cloudNoteFilePath;
    return m_noteFilePath;
}

int PageRender::takeNotes(const QByteArray& xml, bool redBlueSwapped, bool* whole) {
    const QMap<int, int> rotations = m_state.pageRotations;
    const int added =
        m_noteReader ? m_noteReader(xml, redBlueSwapped, m_state.pageRotations)
                     : readNotesIntoDocument(xml, redBlueSwapped, m_state.pageRotations, whole);
    if (m_state.pageRotations != rotations) { // pages the notes keep turned
        updateMaxPageSize();
        updateLayout();
        viewport()->update();
    }
    return added;
}

void PageRender::loadNotesAfterLegacyLook() {
    // A cloud document has no older versions' note files; the second view takes the first's.
    if (m_fileKind == 1 || (m_viewIndex == 1 && m_brotherView)) {
        loadNotes();
        return;
    }
    // With a note file of its own (in the data home) the older ones are not looked for.
    if (QFileInfo(getNoteXmlPath(m_filePath, false, m_fileId)).isFile()) {
        loadNotes();
        return;
    }
    // They may lie beside the document, on a file system that answers slowly: looked for and
    // read on a thread of their own (the program's end waits for it only a while); the notes
    // load when the look answers.
    lookOffGuiThread(this, [this, look = legacyNoteLook()]() -> std::function<void(bool)> {
        const LegacyNoteFile legacy = readLegacyNoteFile(look);
        return [this, legacy](bool viewThere) {
            if (viewThere && !m_closing && !m_notesLoaded)
                loadNotes(&legacy);
        };
    });
}

PageRender::LegacyNoteFile PageRender::readLegacyNoteFile(const LegacyNoteLook& look) {
    LegacyNoteFile legacy;
    const QStringList found = legacyNoteFiles(look, true);
    if (found.isEmpty())
        return legacy;
    legacy.path = found.first();
    QFile file(legacy.path);
    legacy.read = file.open(QIODevice::ReadOnly);
    if (legacy.read)
        legacy.xml = file.readAll();
    return legacy;
}

void PageRender::loadNotes(const LegacyNoteFile* lookedAhead) {
    m_notesLoaded = true;
    // What the constructor read serves this first load only.
    const auto dropNotesAtOpen = qScopeGuard([this] {
        m_notesAtOpen.clear();
        m_notesAtOpenDoc = nullptr;
    });
    if (m_viewIndex == 1 && m_brotherView) {
        // The second view of a window shows the annotations of the first, from its store.
        m_noteStore = m_brotherView->m_noteStore;
        m_objects = m_brotherView->m_objects;
        m_pageObjects = m_brotherView->m_pageObjects;
        m_notesTaken = true;
        viewport()->update();
        return;
    }
    // Notes made before this load (it waits for the document's digest, which names the note
    // file) had no file to go to: the file is written with them.
    const bool madeBefore = m_viewIndex == 0 && (m_notesChangedBeforeLoad || !m_objects.empty());
    prepareNotePaths();
    QString candidate = m_noteFilePath;
    if (m_fileKind == 1 && !m_cloudNoteFilePath.isEmpty() &&
        QFileInfo(m_cloudNoteFilePath).isFile())
        candidate = m_cloudNoteFilePath;
    emit startLoadNewNotes();
    bool resave = false;
    bool legacyFile = false;
    LegacyNoteFile legacy;
    if (m_fileKind != 1 && !QFileInfo(candidate).isFile()) {
        legacy = lookedAhead ? *lookedAhead : readLegacyNoteFile(legacyNoteLook());
        if (!legacy.path.isEmpty()) {
            candidate = legacy.path;
            resave = true;
            legacyFile = true;
        }
    }
    QByteArray xml;
    QString source; // the note file the notes come from; empty for the document's own
    QFile file(candidate);
    if (legacyFile && legacy.read) {
        xml = legacy.xml;
        source = candidate;
    } else if (!legacyFile && QFileInfo(candidate).isFile() && file.open(QIODevice::ReadOnly)) {
        xml = file.readAll();
        source = candidate;
    } else {
        xml = m_notesAtOpenDoc == m_doc ? m_notesAtOpen : readEmbeddedNotes();
        if (xml.isEmpty()) {
            // Loading is over with nothing to add: the note list must still list the notes
            // made from now on.
            emit localObjectsAddFinished();
            if (madeBefore)
                saveNoteFile(false);
            return;
        }
        resave = true;
    }
    m_notesTaken = true;
    const size_t before = m_objects.size();
    bool whole = true;
    const int added = takeNotes(xml, resave, &whole);
    // What could be read is saved as the note file at once, once the damaged file is safe.
    if (!whole && !source.isEmpty())
        resave = keepDamagedNoteFile(source, !legacyFile, added, xml);
    if (added > 0)
        emit haveNotes(true);
    bool link = false;
    for (size_t i = before; i < m_objects.size(); ++i) {
        link = link || m_objects[i]->type == XOB_LINK;
        emit objectAdd(m_objects[i], false);
    }
    emit localObjectsAddFinished();
    if (resave || link || madeBefore)
        saveNoteFile(false);
}

bool PageRender::keepDamagedNoteFile(const QString& path, bool ownFile, int itemsRead,
                                     const QByteArray& bytes) {
    const QFileInfo info(path);
    const QString stem = info.completeBaseName() + QStringLiteral(".damaged-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const auto freeName = [&stem](const QString& folder) {
        QString name = folder + "/" + stem + ".xml";
        for (int n = 2; QFileInfo::exists(name); ++n)
            name = folder + "/" + stem + "-" + QString::number(n) + ".xml";
        return name;
    };
    QString kept;
    if (ownFile) {
        const QString aside = freeName(info.path());
        if (moveFileNoFollow(path, aside))
            kept = aside;
    }
    if (kept.isEmpty()) {
        const QString folder = noteFilesFolder();
        const QString copy = QDir().mkpath(folder) ? freeName(folder) : QString();
        if (!copy.isEmpty() && saveFileWhole(copy, bytes))
            kept = copy;
    }
    // One arg() with both values: a "%2" inside the path stays as it is.
    QString text = tr("笔记文件已损坏，无法完整读取：%1\n已读出损坏处之前的 %2 条笔记。")
                       .arg(QDir::toNativeSeparators(path), QString::number(itemsRead));
    if (kept.isEmpty()) {
        m_untouchableNoteFile = path;
        text += tr("\n损坏的文件无法另存，已保持原样，不会被覆盖。");
    } else {
        text += tr("\n损坏的文件已另存为：%1").arg(QDir::toNativeSeparators(kept));
    }
    qWarning() << "Damaged note file" << path << "kept as" << kept;
    // Later: the notes load while the view is still being set up.
    QTimer::singleShot(0, this, [this, text] { showMessageBox(this, tr("笔记文件已损坏"), text); });
    return !kept.isEmpty();
}

int PageRender::importNoteFromXmlFile(const QString& path) {
    if (m_fileKind == 1 && path == m_noteFilePath)
        return 0;
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray xml = file.readAll();
    const size_t before = m_objects.size();
    takeNotes(xml, false);
    for (size_t i = before; i < m_objects.size(); ++i)
        emit objectAdd(m_objects[i], false);
    emit localObjectsAddFinished();
    const int added = int(m_objects.size() - before);
    viewport()->update();
    if (m_objects.empty())
        return added;
    if (m_fileKind == 0) {
        saveNoteFile(false);
    } else if (m_fileKind == 1 && !m_cloudNoteFilePath.isEmpty()) {
        if (!QFileInfo::exists(m_cloudNoteFilePath) && !saveFileWhole(m_cloudNoteFilePath, {})) {
            qWarning() << "Error: Could not create strNotePathTemp file" << m_cloudNoteFilePath;
            return added;
        }
        saveNoteFile(true);
        afterNotesSaved();
    }
    return added;
}
