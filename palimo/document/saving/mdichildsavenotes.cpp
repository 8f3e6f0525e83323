// MdiChild's copies of the document with its notes, and the export of its note file.
#include "document/mdichild.h"

#include "annotations/xml/notexml.h"
#include "foundation/files/backgroundcopy.h"
#include "foundation/files/fileidentity.h"
#include "foundation/files/fileoperations.h"
#include "foundation/files/notepaths.h"
#include "foundation/files/safepaths.h"
#include "foundation/widgets/notices/toast.h"
#include "pageview/view/pagerender.h"

#include <docora.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t kSaveWithNotes = 0x60040026u;
constexpr uint32_t kNotesAsAnnotations = 0x2000000u;

// The document with its notes as a PDF, written by the engine from a stream of the note file.
// Reads the whole document: any thread but the GUI thread.
bool saveAsPdfWithNotes(const QString& documentPath, const QString& notePath,
                        const QString& target, bool merge) {
    QFile notes(notePath);
    if (!notes.open(QIODevice::ReadOnly))
        return false;
    const QByteArray xml = notes.readAll();

    const QString source = documentPath;
    const QString output = target;
    DocoraSaveRec rec;
    std::memset(&rec, 0, sizeof rec);
    rec.size = sizeof rec;
    rec.operation = kSaveWithNotes;
    rec.source = reinterpret_cast<const docora_u16*>(source.utf16());
    const int dot = source.lastIndexOf('.');
    rec.sourceSuffix = dot < 0 ? nullptr : rec.source + dot;
    rec.target = reinterpret_cast<const docora_u16*>(output.utf16());

    void* stream = docora_314();
    if (!stream)
        return false;
    docora_315(stream, 1, xml.constData(), xml.size());
    if (merge) {
        rec.operation += kNotesAsAnnotations;
        // The engine is asked to open the document once before it draws into a copy of it.
        DocoraOpenBlock block;
        std::memset(&block, 0, sizeof block);
        block.size = sizeof block;
        block.flags = 1;
        if (void* doc = docora_274(rec.source, &block))
            docora_136(doc, 0);
        docora_315(stream, 4, nullptr, 0);
    }
    rec.noteStream = stream;
    const int written = docora_278(&rec);
    docora_316(stream);
    return written != 0;
}

// A copy of the document in its own format with the notes (xml) stored in it. The notes go into
// a scratch copy in the private cache first, and only the finished copy is saved at the target
// (saveFileCopyWhole), so a target that is the document itself never loses it, a failure leaves
// the target as it was, and nothing is staged beside the target. Reads the whole document: any
// thread but the GUI thread.
bool saveCopyWithNotes(const QString& documentPath, const QByteArray& xml, const QString& target) {
    const QString cache = zekCacheDir();
    if (cache.isEmpty())
        return false;
    QTemporaryFile copy(cache + QStringLiteral("/notes-copy-XXXXXX"));
    if (!copy.open())
        return false;
    copy.close();
    if (!saveFileCopyWhole(documentPath, copy.fileName()))
        return false;
    const int stored =
        docora_74(QFile::encodeName(copy.fileName()).constData(), xml.constData(), xml.size());
    return stored && saveFileCopyWhole(copy.fileName(), target);
}

} // namespace

QString MdiChild::activeNoteXmlPath() const {
    PageRender* view = getPageRender(2);
    if (!view)
        return QString();
    if (view->fileKind() == 1)
        return getNoteXmlPath(view->filePath(), m_isCloudDocument == 1, view->getFileID());
    return getNoteXmlPath(view->filePath(), false, QString());
}

void MdiChild::whenNoteFileNamed(std::function<void()> then) {
    PageRender* view = getPageRender(2);
    QString digest;
    if (!view || view->fileKind() == 1 || knownFileMd5(view->filePath(), &digest)) {
        then();
        return;
    }
    Toast::instance().showTip(1, QStringLiteral("正在读取文档，请稍候…"), m_mainWindow);
    whenFileMd5(this, view->filePath(), [then](const QString&) { then(); });
}

void MdiChild::saveNoteXml(const QString& target, bool merge, QObject* context,
                           std::function<void(bool saved)> done) {
    PageRender* view = getPageRender(2);
    if (target.isEmpty() || !view) {
        done(false);
        return;
    }
    const QString documentPath = view->filePath();
    const QString notePath = activeNoteXmlPath();
    if (!QFileInfo(documentPath).isFile() || !QFileInfo(notePath).isFile()) {
        done(false);
        return;
    }
    if (QFileInfo(target).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0) {
        // The engine opens the document again by its path and reads all of it.
        runBackgroundCopy(
            context,
            [documentPath, notePath, target, merge] {
                return saveAsPdfWithNotes(documentPath, notePath, target, merge);
            },
            std::move(done));
        return;
    }
    // The notes are the view's: written out here, the copy then needs nothing of the window.
    int length = 0;
    char* written = writeNotesXml(view->objects(), &length);
    const QByteArray xml = written && length > 0 ? QByteArray(written, length) : QByteArray();
    std::free(written);
    if (xml.isEmpty()) {
        done(false);
        return;
    }
    runBackgroundCopy(
        context,
        [documentPath, xml, target] { return saveCopyWithNotes(documentPath, xml, target); },
        std::move(done));
}

bool MdiChild::exportNoteXml(const QString& target) {
    const QString notePath = activeNoteXmlPath();
    if (notePath == target)
        return true;
    if (!isFileExist(notePath))
        return false;
    return copyFileToPath(notePath, target, true);
}
