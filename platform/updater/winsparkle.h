// The update layer: checks the update server's appcast for a newer version, offers it, downloads
// the installer and checks its signature. Our own code over Qt Network and OpenSSL, with the
// win_sparkle_* surface the main window drives.
//
// Set-up, in any order before win_sparkle_init: the appcast address, the application's details
// (its version is what the appcast is compared with, by compareVersions), the PEM public key and
// the configuration callbacks. Settings made after init take effect at the next check.
//
// Behaviour:
// - The appcast is fetched over HTTPS with the peer verified (plain http only for a loopback
//   host, where tests serve it); the newest entry (appcast.h) is compared with the version.
// - With user interface: "no newer version", the newer version with "跳过此版本", "稍后提醒"
//   and "安装更新", or a failure is shown. Without it: a dialog only when a newer version exists
//   that is not the one stored under "SkipThisVersion". Skipping writes "SkipThisVersion".
// - "安装更新" downloads the entry's enclosure into a fresh owner-only folder below the download
//   folder and checks its signature (dsasignature.h). A failed check deletes the download and
//   says so. A verified installer is handed to the installer launcher: by default it is started
//   on Windows, and on other systems its folder is shown. Nothing unverified is ever handed on.
// - Automatic checks are off unless win_sparkle_set_automatic_check_for_updates(1): then a check
//   without user interface runs at init and once a day.
//
// Configuration callbacks: names are narrow Latin-1 texts, values UTF-16. The read callback
// copies the value with its terminating zero into buf (capacity len characters) and returns the
// bytes copied, 2 x (length + 1), or 0 (buf untouched) when the value is missing or does not
// fit. Without callbacks the layer keeps its values in memory for the run.
//
// Threads: every function runs on the GUI thread; the layer answers there through the event
// loop. Dialogs go through the dialog runner (a program routes them through its own modal seam).
// Nothing throws.
#pragma once

#include <QString>

#include <cstddef>
#include <functional>

class QDialog;
class QWidget;

extern "C" {

struct win_sparkle_config_methods_t {
    int (*config_read)(const char* name, char16_t* buf, size_t len, void* user_data);
    void (*config_write)(const char* name, const char16_t* value, void* user_data);
    void (*config_delete)(const char* name, void* user_data);
    void* user_data;
};

void win_sparkle_set_appcast_url(const char* url);
void win_sparkle_set_app_details(const char16_t* company_name, const char16_t* app_name,
                                 const char16_t* app_version);
// 1 when pem holds a DSA public key (copied), 0 otherwise (the key is then unset).
int win_sparkle_set_dsa_pub_pem(const char* pem);
void win_sparkle_set_automatic_check_for_updates(int state);
void win_sparkle_init();
// Copies the record; null returns to the in-memory store.
void win_sparkle_set_config_methods(win_sparkle_config_methods_t* config_methods);
// Start a check and return at once; ignored before init and while a check or download runs.
void win_sparkle_check_update_with_ui();
void win_sparkle_check_update_without_ui();
// Ends any running check or download (a partial download is deleted); init may follow again.
void win_sparkle_cleanup();

} // extern "C"

namespace updater {

// The choices of the new-version dialog (its result codes).
enum Choice { SkipThisVersion = 1, RemindLater = 2, InstallUpdate = 3 };

// Runs a dialog modally and returns its result; the default is QDialog::exec. The layer owns
// and deletes the dialog afterwards. An empty function restores the default.
using DialogRunner = std::function<int(QDialog*)>;
void setDialogRunner(DialogRunner runner);

// The window the layer's dialogs and its download window belong to: they open over it and stay
// above it (made its children). Held weakly: once it is gone, or while none is set (null, the
// default), they stand alone wherever the desktop puts them.
void setDialogOwner(QWidget* owner);

// Takes a verified installer's path. The default starts it on Windows and shows its folder in
// the desktop's file manager elsewhere. An empty function restores the default.
using InstallerLauncher = std::function<void(const QString& installerPath)>;
void setInstallerLauncher(InstallerLauncher launcher);

// Where downloads go (a fresh owner-only folder is made below it for each); the system's
// temporary folder when empty.
void setDownloadFolder(const QString& folder);

// True while a check or a download runs.
bool checkInProgress();

} // namespace updater
