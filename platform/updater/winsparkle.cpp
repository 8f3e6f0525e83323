/*
 * Offers the updater as C functions plus a few C++ hooks over two process-wide objects. The
 * setters fill one UpdaterState, which the session reads through a reference, so a later change
 * shows at its next use. win_sparkle_init creates the session and win_sparkle_cleanup deletes it;
 * outside that span the check calls do nothing, while the settings stay.
 */
#include "winsparkle.h"
#include "dsasignature.h"
#include "updatersession.h"

#include <QByteArray>


namespace {

UpdaterState& state() {
    static UpdaterState s;
    return s;
}

UpdaterSession*& session() {
    static UpdaterSession* s = nullptr;
    return s;
}

QString fromUtf16(const char16_t* text) {
    return text ? QString::fromUtf16(text) : QString();
}

} // namespace

extern "C" {

void win_sparkle_set_appcast_url(const char* url) {
    state().appcastUrl = url ? QString::fromUtf8(url).trimmed() : QString();
}

void win_sparkle_set_app_details(const char16_t* company_name, const char16_t* app_name,
                                 const char16_t* app_version) {
    state().companyName = fromUtf16(company_name);
    state().appName = fromUtf16(app_name);
    state().appVersion = fromUtf16(app_version);
}

int win_sparkle_set_dsa_pub_pem(const char* pem) {
    const QByteArray bytes = pem ? QByteArray(pem) : QByteArray();
    if (!isDsaPublicKeyPem(bytes)) {
        // A rejected key also clears an earlier one, and without a key download refuses to start.
        state().publicKeyPem.clear();
        return 0;
    }
    state().publicKeyPem = bytes;
    return 1;
}

// Only stored here; the next win_sparkle_init starts or stops the timer.
void win_sparkle_set_automatic_check_for_updates(int on) { state().automaticChecks = on != 0; }

void win_sparkle_init() {
    if (!session())
        session() = new UpdaterSession(state());
    if (state().automaticChecks)
        session()->startAutomaticChecks();
    else
        session()->stopAutomaticChecks();
}

void win_sparkle_set_config_methods(win_sparkle_config_methods_t* config_methods) {
    state().hasConfigMethods = config_methods != nullptr;
    // The struct is copied, but the callbacks and user_data in it must stay valid.
    state().configMethods = config_methods ? *config_methods : win_sparkle_config_methods_t{};
}

void win_sparkle_check_update_with_ui() {
    if (session())
        session()->check(true);
}

void win_sparkle_check_update_without_ui() {
    if (session())
        session()->check(false);
}

void win_sparkle_cleanup() {
    delete session();
    session() = nullptr;
}

} // extern "C"

namespace updater {

void setDialogRunner(DialogRunner runner) { state().dialogRunner = std::move(runner); }

void setDialogOwner(QWidget* owner) { state().dialogOwner = owner; }

void setInstallerLauncher(InstallerLauncher launcher) {
    state().installerLauncher = std::move(launcher);
}

void setDownloadFolder(const QString& folder) { state().downloadFolder = folder; }

// An open offer dialog does not count, since m_busy covers the transfers only.
bool checkInProgress() { return session() && session()->busy(); }

} // namespace updater
