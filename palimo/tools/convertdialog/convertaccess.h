// What the conversion page may touch on the user's disk and on the network.
//
// The page is remote, so the dialog keeps it to: the files the user chose in the dialog's
// chooser, the current document and the files the dialog produced (download results and
// conversion outputs) as inputs; written paths inside a default folder of the dialog or the
// folder of an allowed input, never naming an allowed input; uploads over https (http only to a
// loopback host) to the hosts of the setting "convertUploadHosts" (a list of origins, by default
// the conversion page's own); downloads over http or https. Paths are compared in cleaned,
// absolute, symbolic-link-resolved form. GUI thread; nothing throws.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

class ConvertAccess {
public:
    void setCurrentDocument(const QString& path) { m_currentDocument = path; }
    void addDefaultFolder(const QString& folder) { m_defaultFolders << folder; }
    void addChosen(const QString& path) { m_chosen.insert(normalised(path)); }
    void addProduced(const QString& path) { m_produced.insert(normalised(path)); }

    // A chosen file, the current document or a produced file (or a file inside a produced
    // folder).
    bool isAllowedInput(const QString& path) const;
    bool isProduced(const QString& path) const;
    // Inside a default folder or an allowed input's folder, and not an allowed input itself.
    bool isAllowedTarget(const QString& path) const;
    // https (or http to loopback) on an origin of "convertUploadHosts", whose default is the
    // origin of pageUrl.
    static bool isAllowedUploadUrl(const QString& url, const QString& pageUrl);
    static bool isAllowedDownloadUrl(const QString& url);

    // Cleaned absolute path with symbolic links resolved as far as the path exists.
    static QString normalised(const QString& path);

private:
    QStringList inputFolders() const;

    QString m_currentDocument;
    QStringList m_defaultFolders;
    QSet<QString> m_chosen;
    QSet<QString> m_produced;
};
