// Attachments: the files embedded in one document. It lists them once per document, extracts
// one on request into the private cache ("ZekCache/<document base name>/<stored path>") and asks
// the main window to open it, and ties link annotations to the attachments they name.
//
// Stored paths come from the document: a root or drive letter is dropped and the rest must stay
// inside the document's cache folder, else nothing is written or opened.
//
// Ownership. The objects are this object's; signals pass pointers that stay valid for its life.
// The engine document is the page view's and must outlive this object. GUI thread only;
// nothing throws.
#pragma once

#include "document/attachmentobject.h"

#include <QList>
#include <QObject>
#include <functional>

class NoteObject;

class Attachments : public QObject {
    Q_OBJECT
public:
    explicit Attachments(QObject* parent = nullptr);
    ~Attachments() override;

    // Lists the attachments the first time the document reports any; later calls do nothing.
    void load(void* document, const QString& documentPath);
    const QList<AttachmentObject*>& objects() const { return m_objects; }
    // The folder the last extraction wrote into (empty before one).
    QString cacheFolder() const { return m_cacheFolder; }
    // Where an attachment with this stored path goes below folder; empty when refused.
    static QString targetPath(const QString& folder, const QString& storedPath,
                              const QString& name);
    // Who opens an extracted file (the main window's OpenAttachFile unless a test says else).
    void setOpener(std::function<void(const QString&)> opener) { m_opener = std::move(opener); }

signals:
    void AddAttachmentObject(AttachmentObject* attachmentObject);
    void UpdateAttachmentObject(AttachmentObject* attachmentObject);

public slots:
    // Extracts and opens the listed attachment of that name (letter case ignored).
    void on_OpenAttachFile(QString szName, int nPage);
    // A link annotation whose first target names a listed attachment gives it its page and
    // rectangle.
    void on_ReveiveNoteObject(NoteObject* pObejct, void* hFile, QString fileName);

private:
    void extract(AttachmentObject* object);

    void* m_document = nullptr;
    QString m_docBaseName;
    int m_count = 0;
    QList<AttachmentObject*> m_objects;
    QString m_cacheFolder;
    std::function<void(const QString&)> m_opener;
};
