// Base addresses of the maker's services, read from the settings store.
//
// Hosts are configuration, never literals in code: the settings group "Services" of the main
// store (organisation "Vosk", application "palimo") maps each key below to a base address such
// as "https://api.example.org" (a bare host name means https). Plain http is accepted only for
// loopback hosts, where tests run their stand-in server. An unset or unusable value gives the
// empty text, and every address built on it is empty too, so online features fail with their
// own network-failure texts instead of reaching an unintended host.
//
// Values are read at every call (QSettings caches them), so a changed setting takes effect at
// once. Safe on any thread; nothing throws.
#pragma once

#include <QString>
#include <QStringList>

class QUrl;

namespace ServiceHost {
// The application service: every path under "/vozod/", the account pages, the AI page.
inline constexpr char AppService[] = "appService";
// The maker's account host (the log-in pop-up page).
inline constexpr char AccountHost[] = "accountHost";
// The maker's web-page host (translation pop-up pages).
inline constexpr char WebPageHost[] = "webPageHost";
// The maker's cloud host that serves the literature search service.
inline constexpr char LiteratureHost[] = "literatureHost";
// The maker's product web site (its redirect page leads to the quick-entry services).
inline constexpr char ProductSite[] = "productSite";
// The maker's text-to-speech service (read aloud); gets no token.
inline constexpr char SpeechHost[] = "speechHost";
// The maker's update server: the appcast and the maintenance tool's update repository.
inline constexpr char UpdateHost[] = "updateHost";
// A well-known public web site whose home page the connectivity probe fetches. Not trusted.
inline constexpr char ProbeSite[] = "probeSite";
// The cloud-drive vendor's hosts: the Drive API, its account service (user id) and its OAuth
// service. Only the cloud-drive client sends there; they are not the maker's, so not trusted.
inline constexpr char DriveHost[] = "driveHost";
inline constexpr char DriveAccountHost[] = "driveAccountHost";
inline constexpr char DriveOAuthHost[] = "driveOAuthHost";
} // namespace ServiceHost

// The settings group that holds the service addresses and the other service settings.
inline constexpr char kServiceSettingsGroup[] = "Services";

// Every host key above, in the order of the README's list.
QStringList serviceHostKeys();

// The base address for key, without a trailing slash; empty when unset or unusable (a warning in
// the category "common" says which key, never the value of a secret).
QString serviceBaseUrl(const QString& key);

// Base address of key immediately followed by path (which starts with "/"); empty when the base
// address is empty.
QString serviceUrl(const QString& key, const QString& path);

// A plain value of the "Services" group (texts, ids, keys), or defaultValue when unset.
QString serviceSetting(const QString& name, const QString& defaultValue = QString());

// The trusted-origin check used wherever tokens are added to a request or a page may call the
// program: true for the program's built-in pages ("qrc:" and "file:///spec/..."), and for an
// address whose scheme, host and port equal those of a configured base address of the maker
// (every key but the probe site and the drive vendor's hosts). Host names compare case-insensitively; nothing else matches.
bool isTrustedServiceUrl(const QUrl& url);

// "localhost" or a loopback address (127.0.0.0/8, ::1).
bool isLoopbackHost(const QString& host);
// Same scheme, host (case ignored) and port (the scheme's default when absent).
bool isSameOrigin(const QUrl& a, const QUrl& b);
