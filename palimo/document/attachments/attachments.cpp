/*
 * Turns the engine's attachment records into owned AttachmentObjects and announces each with a
 * signal. A link annotation later fills in page and rectangle, loading the list first if that has
 * not happened. An open request looks the object up by name, writes its bytes below the cache
 * folder through a callback and hands the path to the opener. Extraction reads from the document
 * pointer kept by load, so that document must still be open then.
 */
#include "document/attachments/attachments.h"

#include "annotations/objects/linkobject.h"
#include "foundation/files/safepaths.h"

#include <docora.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <savetarget.h>
#include <vector>

namespace {

// The engine's write callback: the full length means the data was taken, -1 that it was not. A
// negative length is turned away first, as the cast to size_t would make it enormous.
int writeToFile(void* sink, const void* data, int length) {
    return length >= 0 && static_cast<savetarget::Save*>(sink)->write(data, size_t(length)) ? length
                                                                                            : -1;
}

// Stops at the first zero or at the capacity, so a field filled to its last unit without a
// terminator is not read past its end.
QString utf16Text(const char16_t* text, int capacity) {
    int length = 0;
    while (length < capacity && text[length])
        ++length;
    return QString::fromUtf16(text, length);
}

} // namespace

Attachments::Attachments(QObject* parent) : QObject(parent) {}

Attachments::~Attachments() {
    qDeleteAll(m_objects);
}

void Attachments::load(void* document, const QString& documentPath) {
    if (m_count > 0)
        return;
    m_document = document;
    m_docBaseName = QFileInfo(documentPath).baseName();
    m_count = docora_268(document, 7, nullptr, 0);
    // A count of zero or less is stored as 0, which leaves the guard at the top open, so a later
    // call asks the engine again.
    if (m_count <= 0) {
        m_count = 0;
        return;
    }
    std::vector<DocoraAttachRec> records(static_cast<size_t>(m_count));
    for (int i = 0; i < m_count; ++i) {
        DocoraAttachRec& record = records[size_t(i)];
        record = DocoraAttachRec{};
        // The field works both ways: it carries the index into the call and the size in bytes out
        // of it.
        record.indexOrSize = uint32_t(i);
        if (docora_268(document, 8, &record, int(sizeof record)) != 1)
            record.flags |= 1; // an unreadable record is not listed
    }
    for (int i = 0; i < m_count; ++i) {
        const DocoraAttachRec& record = records[size_t(i)];
        // Skips the records marked above as well as those the engine returned with this bit set.
        if (record.flags & 1)
            continue;
        auto* object = new AttachmentObject;
        object->size = int(record.indexOrSize);
        object->time = qint64(record.time);
        object->path = utf16Text(record.path, 260).replace(QLatin1Char('\\'), QLatin1Char('/'));
        object->fileName = utf16Text(record.name, 128);
        if (object->fileName.isEmpty())
            object->fileName = object->path;
        // This is the engine's index, not the position in m_objects. If record 0 is skipped,
        // record 1 becomes m_objects[0] but keeps index 1, which extraction needs.
        object->engineIndex = i;
        m_objects.append(object);
        // Sent once the object is complete and in the list, while later records are still to come.
        emit AddAttachmentObject(object);
    }
}

QString Attachments::targetPath(const QString& folder, const QString& storedPath,
                                const QString& name) {
    // Backslashes go first so that the steps below meet one kind of separator, and the drive goes
    // before the slashes it would hide. "C:\x\a.txt" becomes "C:/x/a.txt", then "/x/a.txt", then
    // "x/a.txt". A path with nothing left, such as "C:/", falls back to the display name.
    QString relative = storedPath;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // An absolute stored path ("/etc/x", "C:/x") is kept below the folder.
    relative.remove(QRegularExpression(QStringLiteral("^[A-Za-z]:")));
    while (relative.startsWith(QLatin1Char('/')))
        relative.remove(0, 1);
    if (relative.isEmpty())
        relative = toSafeFileName(name);
    if (relative.isEmpty())
        return QString();
    return resolvePathInFolder(folder, relative);
}

void Attachments::on_OpenAttachFile(QString szName, int nPage) {
    Q_UNUSED(nPage)
    for (AttachmentObject* object : qAsConst(m_objects)) {
        if (object->fileName.compare(szName, Qt::CaseInsensitive) == 0) {
            extract(object);
            return;
        }
    }
}

void Attachments::extract(AttachmentObject* object) {
    const QString cache = zekCacheDir();
    const QString base = toSafeFileName(m_docBaseName);
    if (cache.isEmpty() || base.isEmpty())
        return;
    m_cacheFolder = cache;
    const QString folder = QDir(cache).filePath(base);
    if (!QDir().mkpath(folder))
        return;
    const QString target = targetPath(folder, object->path, object->fileName);
    if (target.isEmpty()) {
        qWarning().noquote() << "Attachments: refused the stored path" << object->path;
        return;
    }
    // A stored path may have folders of its own: "img/a.png" needs "img" below the document's
    // folder.
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        return;
    if (!QFileInfo(target).isDir()) {
        // Saved whole by savetarget.h's rules: the folder may be shared, and what another user
        // planted at the name is replaced or refused, never written through.
        savetarget::Save file;
        // The order is open, write, commit, and a failure at any step returns before the opener is
        // called. An attachment opened again is extracted again.
        if (!file.open(QFile::encodeName(target).toStdString()) ||
            !docora_279(m_document, object->engineIndex, &file, &writeToFile) || !file.commit()) {
            qWarning().noquote() << "Attachments: could not save" << target;
            return;
        }
    }
    if (m_opener)
        m_opener(target);
}

// Notes other than links, and links without targets, are ignored. Names must match exactly here,
// letter case included. When several links name one attachment, the last one received sets its
// page and rectangle.
void Attachments::on_ReveiveNoteObject(NoteObject* pObejct, void* hFile, QString fileName) {
    auto* link = dynamic_cast<LinkObject*>(pObejct);
    if (!link || link->targets.empty())
        return;
    if (m_count == 0)
        load(hFile, fileName);
    const QString aim = link->targets.front().Aim;
    for (AttachmentObject* object : qAsConst(m_objects)) {
        if (object->fileName != aim)
            continue;
        object->page = link->page;
        object->rect = link->boundingRect();
        emit UpdateAttachmentObject(object);
        return;
    }
}
