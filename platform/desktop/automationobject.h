#pragma once
// An automation object of the word processor: the calls the program makes on Windows through
// the ActiveQt container, answered by the process-wide AutomationBackend. Names are automation
// prototypes ("Documents", "Item(int)", "Open(const QString&, bool, bool)"); arguments end at the
// first invalid QVariant.
//
// A sub-object is a child of the object it came from and is deleted with it; deleting an object
// releases its handle in the backend. GUI thread only; nothing here throws.
#include <QObject>
#include <QVariant>

class AutomationObject : public QObject {
    Q_OBJECT
public:
    explicit AutomationObject(QObject* parent = nullptr);
    ~AutomationObject() override;

    // Starts (or reaches) the application the ProgID names; false when it cannot.
    bool setControl(const QString& progId);
    // True while the object holds nothing.
    bool isNull() const { return m_handle == 0; }

    AutomationObject* querySubObject(const char* name, const QVariant& a1 = QVariant(),
                                     const QVariant& a2 = QVariant(),
                                     const QVariant& a3 = QVariant());
    QVariant dynamicCall(const char* name, const QVariant& a1 = QVariant(),
                         const QVariant& a2 = QVariant(), const QVariant& a3 = QVariant());
    // The automation property (these hide QObject's own property calls on purpose).
    QVariant property(const char* name) const;
    bool setProperty(const char* name, const QVariant& value);

    // The word processor is running (its automation answers).
    static bool isRunning();
    // A new object for the running word processor's application, or null when none answers.
    // The caller owns it.
    static AutomationObject* attachRunning();

private:
    explicit AutomationObject(int handle, QObject* parent);
    void drop();

    int m_handle = 0;
};
