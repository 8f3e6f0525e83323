#pragma once
// CrashHandler: the crash-report hook of the program.
//
// init() installs the crash layer's fatal-signal handler once, with the given folder as dump
// folder (start-up passes the private temporary folder, before the application object exists).
// A dump cannot be uploaded safely from inside a signal handler, so the handler only writes it
// and lets the process end; the next start uploads every dump it finds there: once the first
// page is on screen (or a start without one has built its window), start-up calls
// uploadPendingDumpsSoon, which runs uploadPendingDumps on the next turn of the event loop, one
// multipart POST per dump with the single file field
// "upload_file_minidump". A dump the service accepted is deleted; a failed upload leaves it
// for the next start.
//
// The upload address is the application service's configured base address followed by
// "/vozod/app/appcrash?" and the query product, version, clientid, guid, ostype and CloudAuth
// (the token is the setting "crashUploadToken" of the "Services" group). Without a configured
// service nothing is sent.
//
// instance() is created on first use (thread-safe) and never destroyed before exit. GUI thread
// only; nothing throws.
#include <QPointer>
#include <QString>
#include <QUrl>

class CrashReportSender;

class CrashHandler {
public:
    static CrashHandler& instance();

    void init(const QString& dumpFolder);
    QString dumpFolder() const { return m_folder; }

    // Uploads the dumps of the folder given to init on the next turn of the event loop; nothing
    // without an application object or before init.
    void uploadPendingDumpsSoon();
    // Starts one upload per pending dump in folder; returns how many were started. The results
    // arrive through the event loop.
    int uploadPendingDumps(const QString& folder);
    // The upload address with a new guid; empty when the application service is not configured.
    static QUrl uploadUrl();

    CrashHandler(const CrashHandler&) = delete;
    CrashHandler& operator=(const CrashHandler&) = delete;

private:
    CrashHandler() = default;

    QString m_folder;
    QPointer<CrashReportSender> m_sender;
};
