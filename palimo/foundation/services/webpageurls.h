// Addresses of the maker's web pages and of the server-time request, and the platform names.
//
// Hosts come from the "Services" settings (servicehosts.h): with a host unset every address
// here is the empty text. Free functions; the tables are built once; nothing throws.
#pragma once

#include <QString>
#include <QStringList>

// Platform names, index 0-6: "HW_PAD", "", "LINUX_OS", "MAC_OS", "WINDOWS_OS", "ANDROID",
// "HARMONY_OS".
const QStringList& platformNames();
// The running platform's index into platformNames(): 2 ("LINUX_OS") on Linux, 4 ("WINDOWS_OS")
// on Windows, 3 on macOS. Written only by start-up on the GUI thread.
extern int g_platformIndex;

// The program version that requests report.
inline constexpr char kProgramVersion[] = "9.7.0.26013";

// "translate_infoPage" and "translate_select" on the web-page host; empty for other keys.
QString getWebPageUrl(const QString& key);
// "convert_dlg" on the application service's host; empty for other keys.
QString getConvertPageUrl(const QString& key);
// url + "?isShowAllPage=1", unconditionally.
QString getUrlForPrintToPdfFromUrl(QString url);
// "<app service>/vozod/conf/systime?clientid=..&platform=..&version=..&ostype=..", values not
// percent-encoded; the client id is the settings value "IDForUser". Empty without a host.
QString getSysTimeUrl();
