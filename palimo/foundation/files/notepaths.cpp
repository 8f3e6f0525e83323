/*
 * Works out where a document's notes and its text-repair work folder are stored, and names the
 * user's Documents folder. Storage under Documents is named by a digest of the document's content,
 * with the base name standing in when no digest can be had. Notes kept beside the document are
 * named by the caller instead and are looked up in two places.
 */
#include "foundation/files/notepaths.h"
#include "foundation/files/documentdigest.h"
#include "foundation/files/fileidentity.h"
#include "foundation/files/safepaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
// Must equal the sample size behind the known digests; otherwise one document would get two
// different work folders.
constexpr int kToUnicodeSampleBytes = kDocumentSampleBytes;

QString palimoDocumentsFolder(const QString& leaf) {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir::cleanPath(documents + "/Vosk/palimo/" + leaf);
}

// The file name up to its first ".", used when the document cannot be read.
QString baseNameOf(const QString& documentPath) {
    return QFileInfo(documentPath).baseName();
}

QString noteBesideDocument(const QString& documentPath, const QString& noteName) {
    // Removes folder parts, so that "x/../plan" becomes "plan" and the path cannot leave the
    // document's folder.
    const QString name = toSafeFileName(noteName);
    const QString beside = QFileInfo(documentPath).path() + "/" + name + ".xml";
    if (!QFileInfo(beside).isFile() && !name.isEmpty()) {
        // A cloud document's notes may still sit in the scratch copy of its download.
        const QString temp = getPrivateTempDir();
        const QString fallback = temp + "/" + name + "/" + QFileInfo(beside).fileName();
        // An empty temp means that no private folder could be had; the fallback would then begin
        // at the root of the file system.
        if (!temp.isEmpty() && QFileInfo(fallback).isFile())
            return QDir::cleanPath(fallback);
    }
    return QDir::cleanPath(beside);
}
} // namespace

QString getNoteXmlPath(const QString& documentPath, bool besideDocument, const QString& noteName) {
    if (besideDocument)
        return noteBesideDocument(documentPath, noteName);
    const QString folder = noteFilesFolder();
    QString name = getFileMd5(documentPath);
    if (name.isEmpty())
        name = baseNameOf(documentPath);
    QDir().mkpath(folder);
    // Without digest and base name (an unreadable "/d/.x" has neither) the result is the folder
    // itself, not a file in it.
    return QDir::cleanPath(name.isEmpty() ? folder : folder + "/" + name + ".xml");
}

QString noteFilesFolder() {
    return palimoDocumentsFolder("note");
}

QString getToUnicodeDir(const QString& documentPath) {
    QString name;
    DocumentDigest taken;
    // A digest already taken saves reading the document again; an empty sample does not count as
    // one.
    if (knownDocumentDigest(documentPath, &taken) && !taken.sample.isEmpty())
        name = taken.sample;
    else if (!calcFileMd5(documentPath, name, kToUnicodeSampleBytes))
        name = baseNameOf(documentPath);
    const QString path = palimoDocumentsFolder("tounicode/" + name);
    QDir().mkpath(path);
    return path;
}

std::string getPersonalFolderPath() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.toUtf8().toStdString();
}
