#pragma once
// The process-wide backend behind AutomationObject: whatever really drives the word processor.
// On Linux it is WriterBackend (LibreOffice Writer over UNO); tests install a fake that records
// the calls. Objects are plain integer handles the backend hands out; 0 is "no object".
//
// Every call runs on the GUI thread, never throws, and answers within the backend's own
// time-outs: a word processor that stops answering gives failures, not a hung window.
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>

class AutomationBackend {
public:
    virtual ~AutomationBackend() = default;

    // Starts the application a ProgID names, or reaches the running one; its handle or 0.
    virtual int start(const QString& progId) = 0;
    // The word processor answers (on Windows: its top-level window exists).
    virtual bool isRunning() = 0;
    // The running word processor's application object, or 0 when none answers.
    virtual int attachRunning() = 0;

    // The sub-object `name` (an automation prototype such as "Item(int)") of `handle`, or 0.
    virtual int querySubObject(int handle, const QString& name, const QVariantList& args) = 0;
    // Calls the method `name`; an invalid QVariant when the call failed or gave nothing.
    // `ok`, when given, tells the two apart.
    virtual QVariant dynamicCall(int handle, const QString& name, const QVariantList& args,
                                 bool* ok = nullptr) = 0;
    virtual QVariant property(int handle, const QString& name) = 0;
    virtual bool setProperty(int handle, const QString& name, const QVariant& value) = 0;
    // The handle is no longer used by the caller.
    virtual void release(int handle) = 0;
    // The program ends: a word processor this backend started is ended with it.
    virtual void shutdown() {}
};

// The backend every AutomationObject uses. Without one installed the platform's default is
// created on first use (WriterBackend on Linux).
AutomationBackend& automationBackend();
// Installs a backend (tests, or a Writer run with other options); null restores the default.
void setAutomationBackend(std::shared_ptr<AutomationBackend> backend);
// At the program's end: shuts the installed backend down (AutomationBackend::shutdown); nothing
// when none was ever used.
void shutdownAutomationBackend();
