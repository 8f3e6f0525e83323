/*
 * Drives a word processor through a tree of automation objects: the application, its documents
 * collection and the active document. The open and create methods first get an application, either
 * started anew or, in the _E variants, the running one, then fetch the collection and finally the
 * active document. The insert methods and saveAs work on what those calls left behind. The
 * remembered path matters later too, as saveAs takes its folder from it.
 */
#include "tools/word/qword.h"

#include "automationobject.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLoggingCategory>
#include <QSize>

Q_LOGGING_CATEGORY(lcQWord, "qword")

QWord* g_qword = nullptr;

// As a macro it logs the name of the function that failed; inside a helper function Q_FUNC_INFO
// would name the helper.
#define QWORD_FAIL(text) qCDebug(lcQWord).noquote() << Q_FUNC_INFO << "qword:" << (text)

namespace {
QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// The first name in the folder that no file holds: "name.docx", else "name(1).docx", …
QString freeSavePath(const QString& target) {
    QFileInfo info(target);
    // The split is at the last dot: "a.b.docx" gives "a.b" and "docx", so the second name tried is
    // "a.b(1).docx".
    QString suffix = info.suffix();
    QString base = info.completeBaseName();
    if (suffix.isEmpty()) {
        // The word processor gives a bare name its default format.
        base = info.fileName();
        suffix = QStringLiteral("docx");
    }
    const QDir folder = info.absoluteDir();
    QString candidate = folder.filePath(base + '.' + suffix);
    // The number is passed as a string so that one arg() call fills all three places. With chained
    // calls a "%2" inside the base name would be replaced as well.
    for (int n = 1; QFileInfo::exists(candidate); ++n)
        candidate = folder.filePath(QStringLiteral("%1(%2).%3").arg(base, QString::number(n), suffix));
    return candidate;
}
} // namespace

QWord::QWord(QObject* parent) : QObject(parent) {}

QWord::~QWord() {
    // The collection goes before the application, which takes its sub-objects with it and would
    // leave this pointer dangling. The active document hangs from the application and needs no
    // delete here.
    delete m_documents;
    delete m_application;
}

void QWord::reset() {
    // The two paths are left alone on purpose of order: the open and create methods store them
    // before startApplication calls this, and saveAs reads them afterwards.
    delete m_application; // its sub-objects go with it
    m_application = nullptr;
    m_documents = nullptr;
    m_activeDocument = nullptr;
    m_attached = false;
}

void QWord::setDocuments(AutomationObject* documents) {
    // Setting the object already held must not delete it.
    if (m_documents != documents)
        delete m_documents;
    m_documents = documents;
}

// The application's documents collection, taken afresh; false when it has none.
bool QWord::takeDocuments() {
    setDocuments(m_application->querySubObject("Documents"));
    return m_documents != nullptr;
}

// The document the application made active (after an Add or an Open); false when none is.
bool QWord::takeActiveDocument() {
    setActiveDocument(m_application->querySubObject("ActiveDocument"));
    return m_activeDocument != nullptr;
}

// The active document hangs from the application, so replacing the documents collection (whose
// items it may come from) leaves it standing.
void QWord::setActiveDocument(AutomationObject* document) {
    if (m_activeDocument != document)
        delete m_activeDocument;
    m_activeDocument = document;
    if (document && m_application)
        document->setParent(m_application);
}

bool QWord::isWordRunning() { return AutomationObject::isRunning(); }

// On success the caller owns the object handed out. When no instance is found the reference keeps
// its old value; when the object turns out empty it is set to null.
bool QWord::connectToRunningWord(AutomationObject*& application) {
    AutomationObject* attached = AutomationObject::attachRunning();
    if (!attached) {
        QWORD_FAIL("Failed to get active Word instance.");
        return false;
    }
    if (attached->isNull()) {
        QWORD_FAIL("Failed to create QAxObject from IDispatch.");
        delete attached;
        application = nullptr;
        return false;
    }
    application = attached;
    m_attached = true;
    return true;
}

// Replaces the held application by the running one unless the held one may be reused.
bool QWord::attachIfNeeded() {
    // An application started by startApplication is not marked as attached, since reset() clears
    // the mark, so it is not reused here unless getOpenDocuments has marked it since.
    if (m_attached && m_application)
        return true;
    AutomationObject* running = nullptr;
    if (!connectToRunningWord(running))
        return false;
    // The old application is given up only after the new one is in hand, so a failed attach leaves
    // it in place. Its documents and active document go with it, which is why those pointers are
    // only cleared.
    delete m_application;
    m_documents = nullptr;
    m_activeDocument = nullptr;
    m_application = running;
    m_attached = true;
    return true;
}

bool QWord::startApplication() {
    reset();
    m_application = new AutomationObject();
    // WPS is tried first and Word second, on the same object; the first that starts is used.
    if (m_application->setControl(QStringLiteral("kwps.Application")))
        return true;
    if (m_application->setControl(QStringLiteral("word.Application")))
        return true;
    QWORD_FAIL("neither WPS nor Word can be started");
    return false;
}

bool QWord::createNewWord(const QString& path) {
    m_openPath.clear();
    m_newDocumentPath = path;
    // A file already at this path is removed before the application starts. The new document does
    // not take this name: saveAs uses only the path's folder and the document's own title.
    if (!path.isEmpty() && QFileInfo(path).isFile())
        QFile::remove(path);
    if (!startApplication())
        return false;
    if (path.isEmpty())
        return false;
    m_application->setProperty("Visible", true);
    // With alerts off, the application does not stop an automated call to ask the user something.
    m_application->setProperty("DisplayAlerts", false);
    if (!takeDocuments())
        return false;
    m_documents->dynamicCall("Add (void)");
    return takeActiveDocument();
}

// Adds the document to the running word processor and fails when there is none. Unlike
// createNewWord it leaves the application's visibility and alerts as the user has them.
bool QWord::createNewWord_E(const QString& path) {
    m_openPath.clear();
    m_newDocumentPath = path;
    if (!path.isEmpty() && QFileInfo(path).isFile())
        QFile::remove(path);
    if (path.isEmpty() || !attachIfNeeded())
        return false;
    if (!takeDocuments()) {
        QWORD_FAIL("Failed to get Documents object.");
        return false;
    }
    m_documents->dynamicCall("Add (void)");
    return takeActiveDocument();
}

bool QWord::openWord(const QString& path) {
    m_newDocumentPath.clear();
    m_openPath = path;
    if (path.isEmpty() || !startApplication())
        return false;
    m_application->setProperty("Visible", true);
    m_application->setProperty("DisplayAlerts", false);
    if (!takeDocuments())
        return false;
    // The two flags are Word's ConfirmConversions and ReadOnly: no question about converting the
    // file, and a document that can be saved later.
    m_documents->dynamicCall("Open(const QString&, bool, bool)", native(path), false, false);
    return takeActiveDocument();
}

bool QWord::openWord_E(const QString& path) {
    m_newDocumentPath.clear();
    m_openPath = path;
    if (path.isEmpty() || !attachIfNeeded())
        return false;
    m_application->setProperty("Visible", true);
    if (!takeDocuments())
        return false;
    // The path is put into native separators before the loop, because it is compared with FullName
    // as plain text.
    const QString target = native(path);
    const int count = m_documents->dynamicCall("Count()").toInt();
    // Automation collections count from 1, so the last item is number count itself.
    for (int i = 1; i <= count; ++i) {
        AutomationObject* document = m_documents->querySubObject("Item(int)", i);
        if (!document)
            continue;
        // Exact comparison, letter case included: another spelling is opened anew.
        if (document->property("FullName").toString() == target) {
            // The matching item is kept as the active document and moved under the application;
            // the items that do not match are deleted as the loop goes on.
            setActiveDocument(document);
            document->dynamicCall("Activate()");
            return true;
        }
        delete document;
    }
    m_documents->dynamicCall("Open(const QString&, bool, bool)", target, false, false);
    return takeActiveDocument();
}

QStringList QWord::getOpenDocuments() {
    if (!isWordRunning()) {
        // While this mark is clear, attachIfNeeded does not reuse the application still held.
        m_attached = false;
        return QStringList();
    }
    if (m_application) {
        m_attached = true;
    } else if (!m_attached) {
        AutomationObject* running = nullptr;
        if (!connectToRunningWord(running))
            return QStringList();
        m_application = running;
    }
    if (!takeDocuments())
        return QStringList();
    QStringList names;
    const int count = m_documents->dynamicCall("Count()").toInt();
    for (int i = 1; i <= count; ++i) {
        AutomationObject* document = m_documents->querySubObject("Item(int)", i);
        if (!document)
            continue;
        names.append(document->property("FullName").toString());
        // Only the name is needed, so each item is released at once.
        delete document;
    }
    return names;
}

bool QWord::loadsAsImage(const QString& picturePath, QSize* size) const {
    QImageReader reader(picturePath);
    // The picture is decoded in full, not just measured, so a file that cannot be read as an image
    // is refused before the document is touched. The size is written only on success.
    const QImage image = reader.read();
    if (image.isNull()) {
        QWORD_FAIL(QStringLiteral("not a picture: ") + picturePath);
        return false;
    }
    *size = image.size();
    return true;
}

// Adds the picture through the owner's "InlineShapes" and gives it the image's pixel size.
bool QWord::addPicture(AutomationObject* owner, const QString& picturePath, const QSize& size) {
    AutomationObject* shapes = owner->querySubObject("InlineShapes");
    if (!shapes) {
        QWORD_FAIL("Failed to get the InlineShapes collection!");
        return false;
    }
    AutomationObject* picture =
        shapes->querySubObject("AddPicture(const QString&)", native(picturePath));
    if (!picture) {
        QWORD_FAIL("Failed to add picture to document!");
        delete shapes;
        return false;
    }
    // The pixel counts are handed over as they are: a picture of 60 by 30 pixels gets Width 60 and
    // Height 30, in the word processor's own unit.
    picture->setProperty("Width", size.width());
    picture->setProperty("Height", size.height());
    delete shapes; // the picture is its child
    return true;
}

bool QWord::insertPicAtCursor(const QString& picturePath) {
    QSize size;
    if (!m_application || !loadsAsImage(picturePath, &size))
        return false;
    // The selection belongs to the application, so the picture goes where its cursor is, even if
    // that is not in m_activeDocument.
    AutomationObject* selection = m_application->querySubObject("Selection");
    if (!selection) {
        QWORD_FAIL("Failed to get the Selection object!");
        return false;
    }
    const bool added = addPicture(selection, picturePath, size);
    delete selection;
    if (added)
        refreshScreen();
    return added;
}

bool QWord::insertPicAtBeginning(const QString& picturePath) {
    return insertPicInRange(picturePath, false);
}

bool QWord::insertPicAtEnd(const QString& picturePath) {
    return insertPicInRange(picturePath, true);
}

// The beginning is the range (0, 0); the end is the whole text collapsed to its end.
bool QWord::insertPicInRange(const QString& picturePath, bool atEnd) {
    if (!m_application)
        return false;
    m_application->setProperty("Visible", true);
    QSize size;
    if (!loadsAsImage(picturePath, &size))
        return false;
    AutomationObject* range = nullptr;
    if (m_activeDocument)
        range = atEnd ? m_activeDocument->querySubObject("Range()")
                      : m_activeDocument->querySubObject("Range(Start, End)", 0, 0);
    if (!range) {
        QWORD_FAIL("Failed to get the Range object!");
        return false;
    }
    // The value 0 is Word's wdCollapseEnd; the range shrinks to the point after the text, where
    // the picture then goes.
    if (atEnd)
        range->dynamicCall("Collapse(QVariant)", 0);
    const bool added = addPicture(range, picturePath, size);
    delete range;
    if (added)
        refreshScreen();
    return added;
}

bool QWord::save(int kind, int position, const QString& picturePath) {
    if (kind == 1) {
        bool inserted = false;
        switch (position) {
        case 1: inserted = insertPicAtCursor(picturePath); break;
        case 2: inserted = insertPicAtBeginning(picturePath); break;
        case 3: inserted = insertPicAtEnd(picturePath); break;
        default: return false;
        }
        // The document is saved only when the picture went in, and the result tells of the
        // insertion alone.
        if (inserted && m_activeDocument)
            m_activeDocument->dynamicCall("Save()");
        return inserted;
    }
    // The position is not read for this kind: save(2, 3, picture) also puts the picture at the
    // beginning.
    if (kind == 2) {
        const bool inserted = insertPicAtBeginning(picturePath);
        if (inserted)
            saveAs();
        return inserted;
    }
    return false;
}

void QWord::saveAs() {
    if (!m_activeDocument)
        return;
    const QString fullName = m_activeDocument->property("FullName").toString();
    // Opening clears the new-document path and creating clears the open path, so at most one of
    // the two is set.
    const QString base = m_openPath.isEmpty() ? m_newDocumentPath : m_openPath;
    const QString folder = QFileInfo(base).absolutePath();
    QString target;
    // A document never saved has a bare title as its FullName. With the new-document path "/d/x"
    // and the title "Untitled 1" the target is "/d/Untitled 1.docx", or "/d/Untitled 1(1).docx"
    // when that file exists.
    if (QFileInfo(fullName).isAbsolute())
        target = fullName; // already saved: its own file
    else
        target = freeSavePath(QDir(folder).filePath(fullName));
    m_activeDocument->dynamicCall("SaveAs(const QString&)", native(target));
}

bool QWord::isCursorInActiveDocument() {
    if (!m_application)
        return false;
    AutomationObject* selection = m_application->querySubObject("Selection");
    if (!selection) {
        QWORD_FAIL("Failed to get the Selection object!");
        return false;
    }
    AutomationObject* active = m_application->querySubObject("ActiveDocument");
    if (!active) {
        QWORD_FAIL("Failed to get ActiveDocument!");
        delete selection;
        return false;
    }
    // The names are compared because each query hands out its own object, so the pointers would
    // differ even for the same document. This one is a child of the selection and goes with it.
    AutomationObject* document = selection->querySubObject("Document");
    bool same = false;
    if (!document)
        QWORD_FAIL("Failed to get the Document object of the Selection!");
    else
        same = document->property("FullName").toString() == active->property("FullName").toString();
    delete selection;
    delete active;
    return same;
}

void QWord::refreshScreen() {
    if (!m_application)
        return;
    // The document is activated before the redraw, so the one that received the picture is in
    // front.
    if (m_activeDocument)
        m_activeDocument->dynamicCall("Activate()");
    AutomationObject* application = m_application->querySubObject("Application");
    if (!application)
        return;
    application->setProperty("ScreenUpdating", true);
    application->dynamicCall("ScreenRefresh()");
    delete application;
}
