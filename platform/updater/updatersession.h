// UpdaterSession: one check (and, when chosen, one download) of the update layer at a time.
// Internal to the layer (winsparkle.h is the surface). Lives on the GUI thread; the layer's
// state record outlives it.
#pragma once

#include "appcast.h"
#include "winsparkle.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QString>

#include <memory>

class DownloadProgressWindow;
class QFile;
class QNetworkAccessManager;
class QNetworkReply;
class QTemporaryDir;
class QTimer;
class QUrl;

// What the surface's set-up calls store.
struct UpdaterState {
    QString appcastUrl;
    QString companyName;
    QString appName;
    QString appVersion;
    QByteArray publicKeyPem;
    bool automaticChecks = false;
    bool hasConfigMethods = false;
    win_sparkle_config_methods_t configMethods{};
    QMap<QString, QString> memoryStore; // used without configuration callbacks
    updater::DialogRunner dialogRunner;
    QPointer<QWidget> dialogOwner;
    updater::InstallerLauncher installerLauncher;
    QString downloadFolder;

    QString readValue(const char* name) const;
    void writeValue(const char* name, const QString& value);
};

class UpdaterSession : public QObject {
    Q_OBJECT
public:
    explicit UpdaterSession(UpdaterState& state);
    ~UpdaterSession() override;

    // Starts a check; false (nothing started) while one runs.
    bool check(bool withUi);
    bool busy() const { return m_busy; }
    // Checks without user interface now and every day (automatic checks).
    void startAutomaticChecks();
    void stopAutomaticChecks();

private:
    void onAppcastFinished(QNetworkReply* reply, bool withUi);
    void offer(const AppcastItem& item, bool withUi);
    void download(const AppcastItem& item);
    void onDownloadFinished(QNetworkReply* reply, const AppcastItem& item);
    void dropDownload();
    // The user stopped the download: the transfer ends and the partial file goes.
    void cancelDownload();
    void closeProgress();
    int runDialog(QDialog* dialog);
    // Makes a window of the layer's a child of the dialog owner, when one is set.
    void giveToOwner(QDialog* dialog) const;
    void notice(const QString& objectName, const QString& text, bool warning);
    static bool isAcceptableUrl(const QUrl& url);
    QNetworkReply* get(const QUrl& url);

    UpdaterState& m_state;
    QNetworkAccessManager* m_network;
    QTimer* m_dailyTimer = nullptr;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<QTemporaryDir> m_downloadDir;
    std::unique_ptr<QFile> m_downloadFile;
    QPointer<DownloadProgressWindow> m_progress;
    bool m_busy = false;
};
