// SynchCloudInfoToLocalDB: rebuilds the mirror table hwcloudinfo from the drive's listing.
//
// One object per sync. startSynch runs the whole sync on the calling thread: the file pages one
// after another (following the drive's cursor), then one page of the note files kept in the
// application-data container, whose edit times go onto the rows of their documents. Progress and
// the end are reported by stateChange:
//   (0, 0-99)  a row was written; (0, 80) the file listing is complete; (0, 80-99) per note;
//   (1, 100)   done (also when the note listing failed);
//   (-1, p)    a database step failed; (-2, 0) a file page failed or was no usable answer.
// Rows are written one transaction per page; rows written before a failure stay. A full sync
// (no folder id) empties the table first, a folder sync only that folder's rows; the local path,
// note id and reading position of an id that is listed again are kept.
#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

class SynchCloudInfoToLocalDB : public QObject {
    Q_OBJECT
public:
    SynchCloudInfoToLocalDB(const QString& filesUrl, const QString& notesUrl,
                            const QString& dbPath, const QString& accessToken,
                            const QString& folderId, QObject* parent = nullptr);

    void startSynch();
    // Time limit of one page request; 60 s unless a test shortens it.
    void setPageTimeout(int ms) { m_pageTimeoutMs = ms; }
    QString fileQuery() const { return m_fileQuery; }
    QString noteQuery() const { return m_noteQuery; }

    // A drive object's "size" when it is a whole number of 32 bits, else 0.
    static int sizeOf(const QJsonObject& file);

signals:
    void stateChange(int iState, int iProgress);
    // A full sync has just emptied the mirror table.
    void requestClearLocalHWCFolder();

private:
    struct Page {
        bool failed = true;
        QJsonObject object;
    };
    // One page of the listing (kind 3 files, 4 notes), synchronously.
    Page requestPage(int kind, bool first);
    // Writes one file page; false (after its negative stateChange) when the sync must stop.
    bool writeFilePage(const QJsonObject& page, bool first);
    bool clearForSync();
    void applyNotes(const QJsonObject& page);

    QString m_filesUrl;
    QString m_notesUrl;
    QString m_accessToken;
    QString m_fileCursor;
    QString m_noteCursor;
    QString m_fileQuery;
    QString m_noteQuery;
    QString m_dbPath;
    QString m_folderId;
    int m_pageTimeoutMs = 60000;
    struct Kept {
        QString filePath;
        QString noteId;
        QString lastReadPosInfo;
    };
    QHash<QString, Kept> m_kept;
};
