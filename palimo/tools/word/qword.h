#pragma once
// Word-processor automation: starts the word processor (or reaches the running one), opens or
// creates a document, inserts a picture at the cursor, the beginning or the end, and saves.
// Every call goes through the desktop layer's AutomationObject, so the same algorithms drive
// WPS or Word on Windows and LibreOffice Writer on Linux.
//
// Operations return true when done; failures are logged (category "qword") and never shown.
// GUI thread only. The program holds one instance, g_qword, made by the main window's init step.
#include <QObject>
#include <QString>
#include <QStringList>

class AutomationObject;

class QWord : public QObject {
    Q_OBJECT
public:
    explicit QWord(QObject* parent = nullptr);
    ~QWord() override;

    bool isWordRunning();
    // Attaches to the running word processor; the new object replaces nothing by itself.
    bool connectToRunningWord(AutomationObject*& application);
    bool createNewWord(const QString& path);
    bool createNewWord_E(const QString& path);
    bool openWord(const QString& path);
    bool openWord_E(const QString& path);
    // Full names of the documents open in the running word processor, in its own order.
    QStringList getOpenDocuments();
    void reset();

    bool insertPicAtCursor(const QString& picturePath);
    bool insertPicAtBeginning(const QString& picturePath);
    bool insertPicAtEnd(const QString& picturePath);
    // Kind 1: an existing document (position 1 cursor, 2 beginning, 3 end), then "Save()".
    // Kind 2: a new document, the picture at its beginning, then saveAs.
    bool save(int kind, int position, const QString& picturePath);
    // Saves the active document beside the open (else the new-document) path, under its own
    // name; never over another file.
    void saveAs();
    bool isCursorInActiveDocument();
    void refreshScreen();

    bool isAttached() const { return m_attached; }
    bool hasApplication() const { return m_application != nullptr; }
    QString openPath() const { return m_openPath; }
    QString newDocumentPath() const { return m_newDocumentPath; }

private:
    bool startApplication();
    bool attachIfNeeded();
    void setDocuments(AutomationObject* documents);
    void setActiveDocument(AutomationObject* document);
    bool takeDocuments();
    bool takeActiveDocument();
    bool loadsAsImage(const QString& picturePath, QSize* size) const;
    bool insertPicInRange(const QString& picturePath, bool atEnd);
    bool addPicture(AutomationObject* shapesOwner, const QString& picturePath, const QSize& size);

    AutomationObject* m_application = nullptr;
    AutomationObject* m_documents = nullptr;
    AutomationObject* m_activeDocument = nullptr;
    QString m_openPath;
    QString m_newDocumentPath;
    bool m_attached = false;
};

// The program's one instance (null until the main window's init step).
extern QWord* g_qword;
