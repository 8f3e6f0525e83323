// The records of a translation the window shows: translate_files rows made valid or inserted,
// what the home list is told, and values that never become SQL.
#include "translationwindow.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>

using namespace translationtest;

namespace {

// The tests read translate_files directly, so they check what was stored separately from what
// addTranslateSig announced. One can be right while the other is wrong.
class TranslationRecordsTest : public TranslationWindowTest {
protected:
    SqliteHelp* db() { return database.sqliteHelp(); }

    // The bound values follow the column list, not the parameter order: version comes second here
    // but is bound last. The fixed digest 'rowmd5' lets a test tell a value taken from the row
    // from the window's own digest.
    void insertRow(const QString& id, int version, int state, int progress, int valid) {
        ASSERT_TRUE(db()->exec("INSERT INTO translate_files(id, filemd5, timest, state, progress, "
                               "isValid, version) values(?, 'rowmd5', 1234, ?, ?, ?, ?)",
                               {id, state, progress, valid, version}));
    }

    // (state, progress, isValid) of the row, or empty.
    QList<int> row(const QString& id, int version) {
        QSqlQuery q(db()->database());
        q.prepare("select state, progress, isValid from translate_files where id=? AND version=?");
        q.addBindValue(id);
        q.addBindValue(version);
        // A failed query and a missing row both give an empty list. Comparing with three expected
        // values therefore fails in either case.
        if (!q.exec() || !q.next())
            return {};
        return {q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()};
    }

    // The signal's first argument is JSON text. Text that doesn't parse becomes an empty object,
    // whose values read as 0, false or an empty string.
    static QList<QJsonObject> announced(const QSignalSpy& spy) {
        QList<QJsonObject> out;
        for (const QList<QVariant>& args : spy)
            out << QJsonDocument::fromJson(args.at(0).toString().toUtf8()).object();
        return out;
    }

    // A window on name whose shown translation is versionBit.
    MdiChild* windowShowing(const QString& name, int versionBit) {
        MdiChild* w = makeWindow(makePdf(name, 1));
        // The folder names need the window's digest, so the window is made first and the pages are
        // written before the translation is shown. Bit 1 gives the plain page, 2 the enhanced one
        // and any other value the flowing one.
        writeVersions(w->fileMd5(), {versionBit == 1 ? "plain" : versionBit == 2 ? "enhanced"
                                                                                 : "flow"});
        showTranslation(w);
        return w;
    }
};

} // namespace

TEST_F(TranslationRecordsTest, AValidRowIsLeftAloneAndNothingIsAnnounced) {
    MdiChild* w = windowShowing("paper.pdf", 2);
    insertRow(w->fileId(), 2, 1, 100, 1);
    QSignalSpy spy(w, &MdiChild::addTranslateSig);
    w->recordShownTranslation();
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(row(w->fileId(), 2), (QList<int>{1, 100, 1}));
}

TEST_F(TranslationRecordsTest, AnInvalidRowIsMadeValidAndAnnouncedWithItsOwnState) {
    MdiChild* w = windowShowing("paper.pdf", 2);
    // State 0 and progress 37 differ from the 1 and 100 of a newly inserted row, so an
    // announcement built from those defaults would fail below.
    insertRow(w->fileId(), 2, 0, 37, 0);
    QSignalSpy spy(w, &MdiChild::addTranslateSig);
    w->recordShownTranslation();
    ASSERT_EQ(spy.count(), 1);
    const QJsonObject a = announced(spy).first();
    EXPECT_TRUE(a.value("result").toBool());
    EXPECT_EQ(a.value("state").toInt(), 0);
    EXPECT_EQ(a.value("progress").toInt(), 37);
    EXPECT_EQ(a.value("filemd5").toString(), QStringLiteral("rowmd5"));
    // Only isValid changed, from 0 to 1; state and progress keep the values inserted above.
    EXPECT_EQ(row(w->fileId(), 2), (QList<int>{0, 37, 1}));
}

TEST_F(TranslationRecordsTest, AMissingRowIsInsertedAsFinishedEvenWithoutRecentFiles) {
    // The two dots show where the name is cut: at the last one, giving "a.b" and "pdf".
    MdiChild* w = windowShowing("a.b.pdf", 2);
    // Emptied after the window exists, so the name and type announced below can't come from this
    // table.
    QSqlQuery(db()->database()).exec("delete from recent_files");
    QSignalSpy spy(w, &MdiChild::addTranslateSig);
    w->recordShownTranslation();
    ASSERT_EQ(spy.count(), 1);
    const QJsonObject a = announced(spy).first();
    EXPECT_TRUE(a.value("result").toBool());
    EXPECT_EQ(a.value("state").toInt(), 1);
    EXPECT_EQ(a.value("progress").toInt(), 100);
    EXPECT_EQ(a.value("filename").toString(), QStringLiteral("a.b"));
    EXPECT_EQ(a.value("type").toString(), QStringLiteral("pdf"));
    EXPECT_EQ(a.value("filemd5").toString(), w->fileMd5());
    EXPECT_EQ(row(w->fileId(), 2), (QList<int>{1, 100, 1}));

    // The home list's own check finds the row it would have missed with recent_files empty.
    spy.clear();
    EXPECT_TRUE(w->updateHomepageTranslateList(w->fileId()));
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(TranslationRecordsTest, AFlowingTranslationIsStoredAsVersionThree) {
    MdiChild* w = windowShowing("paper.pdf", 8);
    ASSERT_EQ(w->currentVersion(), 8);
    w->recordShownTranslation();
    // The shown version is bit 8, but the row is stored under number 3. A lookup by the bit finds
    // nothing.
    EXPECT_EQ(row(w->fileId(), 3), (QList<int>{1, 100, 1}));
    EXPECT_TRUE(row(w->fileId(), 8).isEmpty());
}

TEST_F(TranslationRecordsTest, ANameWithoutADotIsBothNameAndTypeAndHostileIdsStayValues) {
    MdiChild* w = windowShowing("readme", 1);
    QSignalSpy spy(w, &MdiChild::addTranslateSig);
    // Pasted into a statement, this id would close the string and drop the table. The lookup at
    // the end works only if the table survived and the id was stored character for character.
    const QString hostile = "x'); DROP TABLE translate_files; --";
    EXPECT_TRUE(w->updateHomepageTranslateList(hostile));
    ASSERT_EQ(spy.count(), 1);
    const QJsonObject a = announced(spy).first();
    EXPECT_EQ(a.value("filename").toString(), QStringLiteral("readme"));
    EXPECT_EQ(a.value("type").toString(), QStringLiteral("readme"));
    EXPECT_EQ(a.value("id").toString(), hostile);
    EXPECT_EQ(row(hostile, 1), (QList<int>{1, 100, 1}));
}
