// Where a page view takes its notes from and puts them: the order of the sources, older
// versions' files, imports with fresh ids, the temporary copy of a cloud document, its upload
// state and the upload command's look.
#include "noteviewfixture.h"

#include "annotations/model/notefactory.h"
#include "annotations/model/noteobject.h"
#include "annotations/model/notetypes.h"
#include "annotations/xml/notexml.h"
#include "foundation/files/notepaths.h"
#include "foundation/files/safepaths.h"
#include "ribbon/actions/actionids.h"

#include <dialoganswers.h>
#include <fullfolder.h>
#include <memoryregistry.h>
#include <urlcatcher.h>

#include <QAction>
#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <cstdlib>
#include <set>

namespace {

// Note XML with one highlight per colour given, on page 1.
QByteArray notesXml(const std::vector<uint32_t>& colours) {
    std::vector<NoteObject*> objects;
    for (uint32_t c : colours) {
        NoteObject* o = createNoteObject(XOB_HIGHLIGHT);
        o->page = 1;
        o->rects = {QRect(1000, 1000, 3000, 500)};
        o->setColor(c);
        // All notes share this one id on purpose: a test that counts distinct ids after an import
        // can then tell ids given by the import from ids read out of the file.
        o->id = "SAMEID";
        objects.push_back(o);
    }
    int length = 0;
    char* data = writeNotesXml(objects, &length);
    // The byte array copies the characters, so the C buffer can be freed right after. The length
    // is passed because the writer reports it separately.
    QByteArray xml(data, length);
    std::free(data);
    // The writer only reads the objects; they still belong to this function, which deletes them
    // once the XML is made.
    qDeleteAll(objects);
    return xml;
}

// Creates the parent folders first, so tests can name a note folder that does not exist yet. A
// short write counts as a failure just like a file that cannot be opened.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Counts opening item tags in the raw text, without parsing, so it also works on damaged files.
// The space after the name keeps the enclosing NoteItems tag out of the count. A file that cannot
// be opened gives -1, which no test can mistake for a file with zero notes.
int itemsIn(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().count("<Item ") : -1;
}

using testsupport::MemoryRegistry;

// Adds to the shared view fixture the files a page view may take notes from. The tests give each
// candidate file its own number or colour of notes, so what the view holds after loading shows
// which source was read.
class NoteFilesTest : public NoteViewFixture {
protected:
    void SetUp() override {
        NoteViewFixture::SetUp();
        documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // Both folders lie under the user's documents location, outside the per-test folder, so
        // files from an earlier test would stay. A leftover there could be found as a note source
        // or break a count of files.
        QDir(documents + "/Vosk/palimo/note").removeRecursively();
        QDir(documents + "/My eBooks").removeRecursively();
    }

    // A PDF named name in the test folder with a page whose size makes its content unique.
    QString makePdf(const QString& name, int width = 595) {
        testsupport::PdfFixture f;
        f.addPage(width, 842);
        const QString path = dir.filePath(name);
        f.save(path.toStdString());
        return path;
    }

    // A PDF of one page whose engine note store holds xml.
    QString makePdfWithNotes(const QString& name, int width, const QByteArray& xml) {
        testsupport::PdfFixture f;
        f.addPage(width, 842);
        // Puts the XML into the PDF itself as an attachment, so the notes travel with the document
        // and no separate note file is needed.
        f.attach("docora-notes.xml", xml.toStdString());
        const QString path = dir.filePath(name);
        f.save(path.toStdString());
        return path;
    }

    // A view over path; before its notes load, prepare (kind, ids) runs on it.
    PageRender* openAt(const QString& path, const std::function<void(PageRender*)>& prepare = {}) {
        // Each call overwrites the fixture's view pointer. A test that opens a second document
        // must first take the old view off the router and delete it.
        const EngineOpen opened = openEngineDocument(path);
        view = new PageRender(&host, nullptr, 0, &window, path, opened.document, opened.context,
                              QString());
        router->add(view, opened.document);
        // The default argument is an empty function, and calling that would throw. The hook runs
        // before the view is shown, so kinds, ids and signal connections are in place when loading
        // begins.
        if (prepare)
            prepare(view);
        view->resize(600, 500);
        view->show();
        // A note file path that is no longer empty is the sign that loading has run. This must be
        // an EXPECT: the ASSERT macros return without a value and do not compile in a function
        // that returns a pointer.
        EXPECT_TRUE(testsupport::waitFor([this] { return !view->noteFilePath().isEmpty(); }));
        return view;
    }

    QString documents;
};

} // namespace

TEST_F(NoteFilesTest, AnOlderVersionsFileBesideTheDocumentIsReadSwappedAndSavedAtOnce) {
    const QString path = makePdf("paper.final.pdf");
    // The older name is cut at the first dot of the document's name: paper.final.pdf is matched by
    // paper.xml, not by paper.final.xml.
    ASSERT_TRUE(writeFile(dir.filePath("paper.xml"), notesXml({0xFFFF0000u}))); // red as written
    PageRender* v = openAt(path);
    ASSERT_EQ(v->objects().size(), 1u);
    // Only the red and blue bytes trade places: 0xFFFF0000 becomes 0xFF0000FF, with alpha and
    // green as they were.
    EXPECT_EQ(v->objects()[0]->getColor(), 0xFF0000FFu); // stored with red and blue exchanged
    EXPECT_EQ(v->noteFilePath(), getNoteXmlPath(path, false, QString()));
    // Nothing was edited, so the one item in the new note file can only come from the save made
    // while loading.
    EXPECT_EQ(itemsIn(v->noteFilePath()), 1);
}

TEST_F(NoteFilesTest, TheNoteFileComesBeforeOlderFilesAndTheCloudCopyBeforeTheNoteFile) {
    // Local: the note file (two notes) wins over the file beside the document (one).
    const QString local = makePdf("local.pdf", 500);
    // Pure green reads the same after red and blue are exchanged, so these notes do not depend on
    // which source swaps colours. Here only the counts matter.
    ASSERT_TRUE(writeFile(dir.filePath("local.xml"), notesXml({0xFF00FF00u})));
    ASSERT_TRUE(
        writeFile(getNoteXmlPath(local, false, QString()), notesXml({0xFF00FF00u, 0xFF00FF00u})));
    EXPECT_EQ(openAt(local)->objects().size(), 2u);
    // The search still reports the older file although the note file was loaded instead; finding a
    // file and choosing it are separate steps.
    EXPECT_EQ(view->findLegacyNoteFiles(), QStringList{dir.filePath("local.xml")});
    // The view leaves the router before it is deleted, so the router keeps no pointer to a dead
    // view. The member is cleared until openAt sets the next one.
    router->remove(view);
    delete view;
    view = nullptr;

    // Cloud: the temporary copy (three) wins over the note file beside the document (one).
    const QString cloud = makePdf("cloud.pdf", 510);
    ASSERT_TRUE(writeFile(dir.filePath("doc7.xml"), notesXml({1u})));
    // The cloud id names the folder and the file id names the file, which gives c7/doc7.xml under
    // the private temporary folder. Three notes here against one beside the document tell the two
    // apart.
    ASSERT_TRUE(writeFile(getPrivateTempDir() + "/c7/doc7.xml", notesXml({1u, 2u, 3u})));
    PageRender* v = openAt(cloud, [](PageRender* p) {
        p->setFileKind(1);
        p->setFileId("doc7");
        p->setCloudFileId("c7");
    });
    EXPECT_EQ(v->objects().size(), 3u);
    // With a file id the note file beside the document is named after that id, doc7.xml, and not
    // after cloud.pdf. The temporary copy has a path of its own.
    EXPECT_EQ(v->noteFilePath(), dir.filePath("doc7.xml"));
    EXPECT_EQ(v->cloudNoteFilePath(), getPrivateTempDir() + "/c7/doc7.xml");
    EXPECT_EQ(v->getLocalFilePath(), v->cloudNoteFilePath());
    // SetUp does not clear the private temporary folder. A copy left here would win over the other
    // sources the next time these ids are used.
    QDir(getPrivateTempDir() + "/c7").removeRecursively();
}

TEST_F(NoteFilesTest, NotesStoredInTheDocumentAreReadSwappedAndSavedAtOnceUnlessANoteFileExists) {
    const QByteArray stored = notesXml({0xFFFF0000u}); // red as written
    const QString alone = makePdfWithNotes("inside.pdf", 560, stored);
    // The signals fire while the notes load, before openAt returns, so they must be connected in
    // the hook. Results are kept as dynamic properties on the view, and the connections end with
    // it.
    PageRender* v = openAt(alone, [](PageRender* p) {
        QObject::connect(p, &PageRender::haveNotes, p, [p](bool b) { p->setProperty("had", b); });
        QObject::connect(p, &PageRender::objectAdd, p, [p](NoteObject*, bool toBrother) {
            // A property that was never set reads as 0, so the first signal makes it 1 and a note
            // announced twice would show as 2.
            p->setProperty("adds", p->property("adds").toInt() + 1);
            EXPECT_FALSE(toBrother);
        });
    });
    ASSERT_EQ(v->objects().size(), 1u);
    EXPECT_EQ(v->objects()[0]->getColor(), 0xFF0000FFu);
    EXPECT_TRUE(v->property("had").toBool());
    EXPECT_EQ(v->property("adds").toInt(), 1);
    EXPECT_EQ(itemsIn(v->noteFilePath()), 1); // written at once
    // Notes taken from the document are not an edit by the user, so loading and saving them leaves
    // nothing to undo.
    EXPECT_FALSE(v->canUndo());
    router->remove(view);
    delete view;
    view = nullptr;

    // With a note file of its own the document's stored notes are not read.
    const QString both = makePdfWithNotes("both.pdf", 570, stored);
    // Two green notes in the file against one red note in the document: both the count and the
    // colour checked below would change if the stored notes were read or merged in.
    ASSERT_TRUE(
        writeFile(getNoteXmlPath(both, false, QString()), notesXml({0xFF00FF00u, 0xFF00FF00u})));
    v = openAt(both);
    ASSERT_EQ(v->objects().size(), 2u);
    EXPECT_EQ(v->objects()[0]->getColor(), 0xFF00FF00u);
}

TEST_F(NoteFilesTest, TheOlderVersionsDigestCoversAShortFileWhole) {
    const QString path = dir.filePath("tiny.pdf");
    // At 100 bytes the file is far shorter than the 4096 bytes the digest reads at most, so the
    // expected name is the digest of all its bytes.
    QByteArray bytes(100, 'x');
    ASSERT_TRUE(writeFile(path, bytes));
    const QString name =
        QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
    const QString legacy = documents + "/My eBooks/My Notes/" + name + ".xml";
    ASSERT_TRUE(writeFile(legacy, notesXml({1u})));
    // The search needs only the document's path, so this view gets no engine document or context
    // and is never shown or given to the router.
    PageRender v(&host, nullptr, 0, &window, path, nullptr, nullptr, QString());
    EXPECT_EQ(v.findLegacyNoteFiles(), QStringList{QDir::cleanPath(legacy)});
    // The file beside the document comes after the default folder's.
    ASSERT_TRUE(writeFile(dir.filePath("tiny.xml"), notesXml({1u})));
    EXPECT_EQ(v.findLegacyNoteFiles(),
              (QStringList{QDir::cleanPath(legacy), dir.filePath("tiny.xml")}));
}

TEST_F(NoteFilesTest, OlderVersionsFoldersFromTheRegistryComeFirstAndTheNewestIsLoaded) {
    const QString path = makePdf("old.pdf", 540);
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // The file name used by older versions is the MD5 digest, in hex, of the document's first 4096
    // bytes. It depends on the content and not on the document's name.
    const QString name = QString::fromLatin1(
        QCryptographicHash::hash(pdf.read(4096), QCryptographicHash::Md5).toHex());
    MemoryRegistry registry;
    Registry::install(&registry);
    // The installed registry is a local object. The guard is declared after it and so runs before
    // it is destroyed, and no pointer to it is left behind when an assertion ends the test early.
    const auto uninstall = qScopeGuard([] { Registry::install(nullptr); });
    // Each version's file holds another number of notes, so the one loaded shows itself.
    const auto folderOf = [&](const char* version, const QString& folder, int notes) {
        // Each version has its own key, and the folder stored there is the parent: the note files
        // lie in My Notes below it.
        registry.setValue(Registry::CurrentUser,
                          QStringLiteral("Software/Vosk/%1/Config/My eBooks").arg(version), folder);
        const QString file = folder + "/My Notes/" + name + ".xml";
        EXPECT_TRUE(writeFile(file, notesXml(std::vector<uint32_t>(notes, 0xFF00FF00u))));
        return QDir::cleanPath(file);
    };
    // Written in another order than they are looked at; an empty value is no folder.
    const QString oldest = folderOf("palimo", dir.filePath("v0"), 3);
    const QString newest = folderOf("palimo 8.1u", dir.filePath("v81u"), 1);
    const QString older = folderOf("palimo 8.1", dir.filePath("v81"), 2);
    registry.setValue(Registry::CurrentUser, "Software/Vosk/palimo 7.3u/Config/My eBooks", "");
    const QString fallback = documents + "/My eBooks/My Notes/" + name + ".xml";
    // The default folder's file comes last in the search and has four notes, the largest count of
    // the sources in this test.
    ASSERT_TRUE(
        writeFile(fallback, notesXml({0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u})));

    PageRender* v = openAt(path);
    EXPECT_EQ(v->findLegacyNoteFiles(),
              (QStringList{newest, older, oldest, QDir::cleanPath(fallback)}));
    // One note means the newest file alone was read. The others would give 2, 3 or 4, and merging
    // them all would give 10.
    EXPECT_EQ(v->objects().size(), 1u);
    EXPECT_EQ(itemsIn(v->noteFilePath()), 1);
}

TEST_F(NoteFilesTest, ImportingTwiceGivesEveryNoteItsOwnIdSoOneCopyCanGo) {
    PageRender* v = openAt(makePdf("import.pdf", 520));
    const QString file = dir.filePath("shared.xml");
    ASSERT_TRUE(writeFile(file, notesXml({1u, 2u}))); // both with the id "SAMEID"
    // The spies are made after the document is open, so they count only what the imports send.
    QSignalSpy added(v, &PageRender::objectAdd);
    QSignalSpy finished(v, &PageRender::localObjectsAddFinished);
    EXPECT_EQ(v->importNoteFromXmlFile(file), 2);
    EXPECT_EQ(v->importNoteFromXmlFile(file), 2);
    // A missing file adds nothing and also sends no finished signal: three calls lead to the two
    // counted below.
    EXPECT_EQ(v->importNoteFromXmlFile(dir.filePath("missing.xml")), 0);
    EXPECT_EQ(added.count(), 4);
    EXPECT_EQ(added[0][1].toBool(), false);
    EXPECT_EQ(finished.count(), 2);
    EXPECT_FALSE(v->canUndo()); // imports make no records
    std::set<std::string> ids;
    for (NoteObject* o : v->objects())
        ids.insert(o->id);
    // Four notes came in with one shared id. Four distinct ids in the set mean that both notes of
    // one file and both rounds of import were told apart.
    EXPECT_EQ(ids.size(), 4u);
    EXPECT_EQ(itemsIn(v->noteFilePath()), 4);

    // Index 2 is the first note of the second import, with the same content as the note at index
    // 0. Had they kept one id, removing one copy could hit the other.
    NoteObject* second = v->objects()[2];
    v->onDeleteObject(second);
    ASSERT_EQ(v->objects().size(), 3u);
    // Compares addresses only, because the deleted note must not be read any more.
    EXPECT_EQ(std::count(v->objects().begin(), v->objects().end(), second), 0);
    EXPECT_EQ(itemsIn(v->noteFilePath()), 3);
}

TEST_F(NoteFilesTest, ACloudDocumentsImportMakesItsCopyAndTheUploadResultSetsTheState) {
    PageRender* v = openAt(makePdf("drive.pdf", 530), [](PageRender* p) {
        p->setFileKind(1);
        p->setFileId("doc9");
        p->setCloudFileId("c9");
        p->setCloudNoteState(3);
    });
    const QString copy = getPrivateTempDir() + "/c9/doc9.xml";
    // A copy left from an earlier run would let the item count below pass without the import
    // having written anything.
    QFile::remove(copy);
    const QString file = dir.filePath("in.xml");
    ASSERT_TRUE(writeFile(file, notesXml({1u})));
    EXPECT_EQ(v->importNoteFromXmlFile(v->noteFilePath()), 0); // its own note file
    EXPECT_EQ(v->importNoteFromXmlFile(file), 1);
    EXPECT_EQ(itemsIn(copy), 1);
    // The import moves the state from 3 to 6, the one whose tip says the document was modified and
    // can be uploaded.
    EXPECT_EQ(v->cloudNoteState(), 6);
    EXPECT_TRUE(v->notesChanged());

    ScopedDialogAnswers answers;
    // A successful upload sets the state back to 3, clears the changed mark and records the time.
    v->uploadFileNoteToHWCloudResult(true);
    EXPECT_EQ(v->cloudNoteState(), 3);
    EXPECT_FALSE(v->notesChanged());
    EXPECT_TRUE(v->noteUploadTime().isValid());
    v->uploadFileNoteToHWCloudResult(false, true); // cancelled: no box
    // A cancelled upload also leaves the state at 6, so the command stays available for another
    // try. It differs from a failed one only in showing no message.
    EXPECT_EQ(v->cloudNoteState(), 6);
    EXPECT_TRUE(answers.requests().isEmpty());
    v->uploadFileNoteToHWCloudResult(false);
    EXPECT_EQ(v->cloudNoteState(), 6);
    EXPECT_EQ(answers.requests().size(), 1);

    // A close that waited for the upload finishes when the result arrives.
    v->closeDocument();
    // The count is taken after the close was asked for, so growth beyond it can only come from the
    // upload result letting the close finish.
    const int stored = host.savedPositions.size();
    v->uploadFileNoteToHWCloudResult(true);
    EXPECT_GT(host.savedPositions.size(), stored);
    QDir(getPrivateTempDir() + "/c9").removeRecursively();
}

TEST_F(NoteFilesTest, ACloudIdThatIsNoPlainNameIsRefusedAsAFolder) {
    ScopedDialogAnswers answers;
    // Opening still succeeds with the refused id, since the note file path depends on the file id.
    // Only the cloud copy is affected.
    PageRender* v = openAt(makePdf("odd.pdf", 540), [](PageRender* p) {
        p->setFileKind(1);
        p->setFileId("doc");
        p->setCloudFileId("../x");
    });
    EXPECT_TRUE(v->cloudNoteFilePath().isEmpty());
    EXPECT_FALSE(v->prepareNotePaths());
    EXPECT_GE(answers.requests().size(), 1);
    // The parent of the temporary folder plus x is where ../x would lead if the id were joined to
    // the path as it stands.
    EXPECT_FALSE(QDir(QFileInfo(getPrivateTempDir()).path() + "/x").exists());
}

TEST_F(NoteFilesTest, TheUploadCommandShowsTheCloudState) {
    struct Case {
        int state;
        bool enabled;
        const char* tip;
    };
    const Case cases[] = {
        {0, true, "上传到云"},
        {1, false, "上传到云"},
        {3, false, "已更新最新版本到云"},
        {6, true, "文档有修改，点击立即更新最新版本到云"},
        {7, false, "文档有修改，正在上传到云"},
    };
    PageRender* v = openAt(makePdf("state.pdf", 550));
    QAction upload;
    upload.setData(ActionId::UploadCloud);
    for (const Case& c : cases) {
        v->setCloudNoteState(c.state);
        // The action starts in the opposite state, so a row passes only when the update really
        // sets it.
        upload.setEnabled(!c.enabled);
        v->updateActionState(&upload, nullptr);
        EXPECT_EQ(upload.isEnabled(), c.enabled) << c.state;
        EXPECT_EQ(upload.toolTip(), QString::fromUtf8(c.tip)) << c.state;
    }
    // State 6 enables the command for the PDF above, but not for this document. The extension is
    // in capitals, so the check must not depend on case. The content does not matter, as the view
    // is never loaded.
    const QString ofd = dir.filePath("paper.OFD");
    ASSERT_TRUE(writeFile(ofd, "x"));
    PageRender other(&host, nullptr, 0, &window, ofd, nullptr, nullptr, QString());
    other.setCloudNoteState(6);
    upload.setEnabled(true);
    other.updateActionState(&upload, nullptr);
    EXPECT_FALSE(upload.isEnabled());
}

namespace {

// The texts of the message boxes the view shows while it lives.
struct BoxTexts {
    QStringList texts;
    BoxTexts() {
        // The answerer keeps a pointer to this object, so the object must outlive every box shown.
        // Each request adds one entry, even one without a dialog, and is answered at once so that
        // no box blocks the test.
        DialogSeam::setAnswerer([this](const ModalRequest& r) {
            QString text;
            for (QLabel* label : r.dialog ? r.dialog->findChildren<QLabel*>() : QList<QLabel*>())
                text += label->text() + "\n";
            texts << text;
            return QVariant(int(QDialog::Rejected));
        });
    }
    ~BoxTexts() { DialogSeam::setAnswerer(ModalAnswerer()); }
};

// An unreadable file gives an empty array, which never equals the damaged content it is compared
// with.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Sixteen highlights, damaged as a user's disk or copy tool would leave them.
QByteArray damagedNotes(bool lostEnd) {
    QByteArray xml = notesXml(std::vector<uint32_t>(16, 0xFF00FF00u));
    // Cutting before the last closing tag leaves all sixteen items whole and loses only the end of
    // the document.
    if (lostEnd)
        return xml.left(xml.lastIndexOf("</NoteItems>"));
    // Twelve rounds stop at the twelfth item, the first search starting at 0. Its first four bytes
    // are overwritten without changing the length, so eleven whole items lie before the damage.
    int at = -1;
    for (int i = 0; i < 12; ++i)
        at = xml.indexOf("<Item ", at + 1);
    xml.replace(at, 4, "\x01\x7f\x02\x03");
    return xml;
}

} // namespace

TEST_F(NoteFilesTest, ANoteFileOnAFullDiskKeepsItsNotesAndTheUserIsToldOnce) {
    const QString pdf = makePdf("full.pdf", 520);
    const QString folder = documents + "/Vosk/palimo/note";
    testsupport::FullFolder full(folder.toStdString());
    // Where the folder cannot be given a limited size, the test is skipped, because the saves
    // would simply succeed.
    if (!full.mounted())
        GTEST_SKIP() << full.why();
    BoxTexts boxes;
    PageRender* v = openAt(pdf);
    addNote(XOB_HIGHLIGHT, QRect(1000, 1000, 3000, 500));
    ASSERT_EQ(itemsIn(v->noteFilePath()), 1);

    full.fill();
    // Two saves in a row fail. The old file must survive both, and the user must get one message
    // and not two.
    addNote(XOB_HIGHLIGHT, QRect(1000, 2000, 3000, 500));
    addNote(XOB_HIGHLIGHT, QRect(1000, 3000, 3000, 500));
    EXPECT_EQ(itemsIn(v->noteFilePath()), 1); // the old file, not an empty one
    ASSERT_TRUE(testsupport::waitFor([&] { return !boxes.texts.isEmpty(); }));
    // Boxes arrive through the event loop, so a second one needs a moment to turn up before the
    // count means anything.
    QTest::qWait(50);
    EXPECT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts[0].contains("笔记未能保存")) << boxes.texts[0].toStdString();

    full.release();
    addNote(XOB_HIGHLIGHT, QRect(1000, 4000, 3000, 500));
    // One note from before, two whose saves failed and this one make four: the failed saves lost
    // nothing from memory, and the next save writes it all.
    EXPECT_EQ(itemsIn(v->noteFilePath()), 4);
    QTest::qWait(50);
    EXPECT_EQ(boxes.texts.size(), 1);
}

TEST_F(NoteFilesTest, ADamagedNoteFileIsKeptAsideAndItsWholeItemsRead) {
    struct Case {
        const char* what;
        bool lostEnd;
        size_t items;
    };
    const Case cases[] = {{"last closing tags lost", true, 16}, {"four bytes flipped", false, 11}};
    int width = 530;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString pdf = makePdf(QString("damaged%1.pdf").arg(width), width++);
        const QString noteFile = getNoteXmlPath(pdf, false, QString());
        const QByteArray damaged = damagedNotes(c.lostEnd);
        ASSERT_TRUE(writeFile(noteFile, damaged));
        BoxTexts boxes;
        PageRender* v = openAt(pdf);
        EXPECT_EQ(v->objects().size(), c.items);
        ASSERT_TRUE(testsupport::waitFor([&] { return !boxes.texts.isEmpty(); }));

        // The damaged bytes lie untouched beside the new note file, under the name the box gives.
        const QStringList aside =
            QDir(QFileInfo(noteFile).path())
                .entryList({QFileInfo(noteFile).completeBaseName() + ".damaged-*.xml"});
        // The loaded name depends on the document, so exactly one file set aside is expected for
        // this one.
        ASSERT_EQ(aside.size(), 1);
        const QString kept = QFileInfo(noteFile).path() + "/" + aside[0];
        EXPECT_EQ(fileBytes(kept), damaged);
        EXPECT_TRUE(boxes.texts[0].contains(QDir::toNativeSeparators(kept)))
            << boxes.texts[0].toStdString();
        EXPECT_EQ(itemsIn(noteFile), int(c.items));

        // A later save goes to the new note file and must leave the bytes set aside alone.
        addNote(XOB_HIGHLIGHT, QRect(1000, 1000, 3000, 500));
        EXPECT_EQ(itemsIn(noteFile), int(c.items) + 1);
        EXPECT_EQ(fileBytes(kept), damaged);
        router->remove(view);
        delete view;
        view = nullptr;
    }
}

// A document's name reaches the damaged-note box as it stands: markup in it draws no link the
// user could click into another program, and a "%2" in it is not taken for the count.
TEST_F(NoteFilesTest, TheDamagedNoteBoxShowsTheFilesNameAsItStands) {
    // The link is left unclosed so that it would cover the rest of the text, and the large font
    // gives it a big area to click. The second name holds placeholders that a chained arg call
    // would fill in.
    const char* names[] = {"<a href=smb:far><font size=7>点此查看点此查看点此查看",
                           "报告 %2 与 %1 第二版"};
    int width = 570;
    for (const char* stem : names) {
        SCOPED_TRACE(stem);
        const QString pdf = makePdf(QString(stem) + ".pdf", width++);
        const QString older = dir.filePath(QString(stem) + ".xml");
        ASSERT_TRUE(writeFile(older, damagedNotes(false)));
        UrlCatcher desktop({"smb"});
        QString shown;
        bool plain = false;
        int questions = 0;
        // The answerer refers to local variables, so the guard below has to take it down before
        // they go out of scope.
        DialogSeam::setAnswerer([&](const ModalRequest& r) {
            if (r.kind != ModalRequest::Dialog) {
                ++questions;
                return QVariant(int(QMessageBox::No));
            }
            if (auto* label = r.dialog->findChild<QLabel*>("msgTextQLabel")) {
                shown = label->text();
                plain = label->textFormat() == Qt::PlainText;
                // The answerer runs in place of the modal loop, so the dialog must be shown here
                // for its label to have a real size to click on.
                r.dialog->show();
                // Clicks a grid with a step of 5 pixels over the label and stops at the first link
                // opened, so no guess about where the text lies is needed.
                for (int y = 2; y < label->height() && desktop.urls.isEmpty(); y += 5)
                    for (int x = 2; x < label->width() && desktop.urls.isEmpty(); x += 5)
                        QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
            }
            return QVariant(int(QDialog::Rejected));
        });
        const auto restore = qScopeGuard([] { DialogSeam::setAnswerer(ModalAnswerer()); });
        openAt(pdf);
        ASSERT_TRUE(testsupport::waitFor([&] { return !shown.isEmpty(); }));
        EXPECT_TRUE(shown.contains(QDir::toNativeSeparators(older) + "\n")) << shown.toStdString();
        // Eleven is the count of whole items before the damage. With the second name it would be
        // missing here if the count had replaced the %2 in the path.
        EXPECT_TRUE(shown.contains("已读出损坏处之前的 11 条笔记")) << shown.toStdString();
        EXPECT_TRUE(plain);
        EXPECT_TRUE(desktop.urls.isEmpty());
        EXPECT_EQ(questions, 0);
        router->remove(view);
        delete view;
        view = nullptr;
    }
}

TEST_F(NoteFilesTest, ADamagedOlderVersionsFileStaysWhereItIsAndIsNotHidden) {
    const QString pdf = makePdf("paper.pdf", 560);
    const QByteArray damaged = damagedNotes(false);
    ASSERT_TRUE(writeFile(dir.filePath("paper.xml"), damaged));
    BoxTexts boxes;
    PageRender* v = openAt(pdf);
    EXPECT_EQ(v->objects().size(), 11u);
    ASSERT_TRUE(testsupport::waitFor([&] { return !boxes.texts.isEmpty(); }));
    // The older version's file is not ours to move: it stays as it was, a copy goes to the note
    // folder, and the note file holds what could be read.
    EXPECT_EQ(fileBytes(dir.filePath("paper.xml")), damaged);
    const QStringList copies =
        QDir(documents + "/Vosk/palimo/note").entryList({"paper.damaged-*.xml"});
    // SetUp emptied the note folder, so the single copy found was made by this opening.
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(fileBytes(documents + "/Vosk/palimo/note/" + copies[0]), damaged);
    EXPECT_EQ(itemsIn(v->noteFilePath()), 11);
}
