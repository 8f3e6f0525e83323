/*
 * Imitates a word processor driven through numbered handles, keeping its documents in plain lists
 * a test can set up and inspect. start() or attachRunning() gives an application handle,
 * querySubObject() leads from it to documents, ranges and shapes, and dynamicCall(), property()
 * and setProperty() act on what a handle stands for. Handles refer to documents by index, so a
 * test must not reorder the list while handles are in use. Calls are recorded before they are
 * checked, so refused ones appear in the record too.
 */
#include "fakeautomation.h"

#include <QFile>
#include <QFileInfo>

int FakeWordProcessor::automationCalls() const {
    int n = 0;
    for (const QString& c : calls)
        if (c != QLatin1String("running"))
            ++n;
    return n;
}

// Handles count up from 1 and are not reused after release(), which leaves 0 free to mean "no
// object".
int FakeWordProcessor::keep(const Object& object) {
    const int handle = m_next++;
    m_objects.insert(handle, object);
    return handle;
}

int FakeWordProcessor::start(const QString& progId) {
    record("start " + progId);
    if (!startable.contains(progId))
        return 0;
    running = true;
    return keep({App});
}

bool FakeWordProcessor::isRunning() {
    record("running");
    return running;
}

int FakeWordProcessor::attachRunning() {
    record("attach");
    return running ? keep({App}) : 0;
}

int FakeWordProcessor::querySubObject(int handle, const QString& name, const QVariantList& args) {
    QStringList parts{"sub", name};
    for (const QVariant& a : args)
        parts << a.toString();
    record(parts.join(' '));
    // Clearing running makes existing handles fail as if the program had quit, though the objects
    // stay in the map.
    if (!m_objects.contains(handle) || !running)
        return 0;
    const Object o = m_objects.value(handle);
    const bool hasDoc = o.doc >= 0 && o.doc < documents.size();
    switch (o.kind) {
    case App:
        if (name == "Documents")
            return keep({Documents});
        if (name == "Application")
            return keep({App});
        // Documents and Application are answered above because they work with no document open;
        // the names below need a valid active index.
        if (active < 0 || active >= documents.size())
            return 0;
        if (name == "ActiveDocument")
            return keep({Doc, active});
        if (name == "Selection")
            return keep({Selection, active});
        return 0;
    case Documents:
        if (name == "Item(int)") {
            // Item counts from 1: with two documents, 2 gives index 1, while 0, 3 or a missing
            // argument gives no object.
            const int i = args.value(0).toInt();
            return i >= 1 && i <= documents.size() ? keep({Doc, i - 1}) : 0;
        }
        return 0;
    case Doc:
        if (!hasDoc)
            return 0;
        if (name == "Range(Start, End)")
            return keep({RangeStart, o.doc});
        if (name == "Range()")
            return keep({RangeWhole, o.doc});
        return 0;
    case RangeStart:
    case RangeEnd:
    case Selection:
        if (name == "Document" && o.kind == Selection)
            return keep({Doc, o.doc});
        if (name == "InlineShapes") {
            // The place is fixed by how the range was obtained and travels with the shapes handle
            // into the picture's where. A whole range has no case here and yields shapes only
            // after Collapse has turned it into an end range.
            const char* where =
                o.kind == RangeStart ? "beginning" : o.kind == RangeEnd ? "end" : "cursor";
            return keep({Shapes, o.doc, QString::fromLatin1(where)});
        }
        return 0;
    case Shapes:
        if (name == "AddPicture(const QString&)" && hasDoc && !failAddPicture) {
            documents[o.doc].pictures.append({args.value(0).toString(), o.where});
            // The new picture is the last in its document, so its index is the size less one: 0
            // for the first. setProperty() finds it by that index.
            return keep({Pic, o.doc, o.where, documents[o.doc].pictures.size() - 1});
        }
        return 0;
    default:
        return 0;
    }
}

QVariant FakeWordProcessor::dynamicCall(int handle, const QString& name, const QVariantList& args,
                                        bool* ok) {
    QStringList parts{"call", name};
    for (const QVariant& a : args)
        parts << a.toString();
    record(parts.join(' '));
    if (ok)
        *ok = false;
    if (!m_objects.contains(handle) || !running)
        return QVariant();
    // A reference, not a copy, because Collapse changes the stored object.
    Object& o = m_objects[handle];
    // Success is assumed here and withdrawn at the end if no branch knows the call.
    if (ok)
        *ok = true;
    if (o.kind == Documents && name == "Count()")
        return documents.size();
    if (o.kind == Documents && name == "Add (void)") {
        // Only new documents advance the number, so the first is 文档1 however many files were
        // opened before it.
        documents.append({QStringLiteral("文档%1").arg(++untitled)});
        active = documents.size() - 1;
        return QVariant();
    }
    if (o.kind == Documents && name == "Open(const QString&, bool, bool)") {
        const QString path = args.value(0).toString();
        // A path that is not an existing file fails and leaves the document list and the active
        // index as they were.
        if (!QFileInfo(path).isFile()) {
            if (ok)
                *ok = false;
            return QVariant();
        }
        documents.append({path});
        active = documents.size() - 1;
        return QVariant();
    }
    if (o.kind == RangeWhole && name == "Collapse(QVariant)" && args.value(0).toInt() == 0) {
        // The same handle now stands for the end of the document, so InlineShapes asked of it
        // gives "end".
        o.kind = RangeEnd;
        return QVariant();
    }
    if (o.kind == Doc && o.doc < documents.size()) {
        if (name == "Activate()") {
            active = o.doc;
            return QVariant();
        }
        if (name == "Save()") {
            ++documents[o.doc].saves;
            return QVariant();
        }
        if (name == "SaveAs(const QString&)") {
            const QString path = args.value(0).toString();
            // FullName gives the new path from here on. The short text written below lets a caller
            // find a file on disk; saves is not raised, as it counts only "Save()".
            documents[o.doc].savedAs = path;
            documents[o.doc].fullName = path;
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write("saved by the fake word processor");
            return QVariant();
        }
    }
    if (o.kind == App && name == "ScreenRefresh()")
        return QVariant();
    if (ok)
        *ok = false;
    return QVariant();
}

QVariant FakeWordProcessor::property(int handle, const QString& name) {
    record("get " + name);
    if (!m_objects.contains(handle) || !running)
        return QVariant();
    const Object o = m_objects.value(handle);
    if (o.kind == Doc && name == "FullName" && o.doc < documents.size())
        return documents[o.doc].fullName;
    return QVariant();
}

// A live handle accepts any property name and returns true, but only pictures store the value:
// "Width" goes to width, any other name to height. The rest, such as Visible, is seen only in the
// record.
bool FakeWordProcessor::setProperty(int handle, const QString& name, const QVariant& value) {
    record("set " + name + ' ' + value.toString());
    if (!m_objects.contains(handle) || !running)
        return false;
    const Object o = m_objects.value(handle);
    if (o.kind == Pic && o.doc < documents.size() && o.picture >= 0) {
        Picture& p = documents[o.doc].pictures[o.picture];
        (name == "Width" ? p.width : p.height) = value.toInt();
    }
    return true;
}

// Forgets the handle only; the document or picture behind it stays, and the release is not
// recorded.
void FakeWordProcessor::release(int handle) { m_objects.remove(handle); }

ScopedFakeWordProcessor::ScopedFakeWordProcessor()
    : m_fake(std::make_shared<FakeWordProcessor>()) {
    setAutomationBackend(m_fake);
}

// Scopes must not be nested: this installs null, not the backend that was set before.
ScopedFakeWordProcessor::~ScopedFakeWordProcessor() { setAutomationBackend(nullptr); }
