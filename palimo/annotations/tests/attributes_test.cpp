// The default-attribute map in the settings store (this program's HOME is a fresh temporary
// folder): first and second start, a partial stored map, updates and bad colours.
#include "annotations/attributes/noteattributes.h"

#include <QSettings>

#include <gtest/gtest.h>

namespace {

// The tests share one settings group and one in-memory map. Both are emptied before and after each
// test, so that no test sees the records of another.
class NoteAttributes : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear()
    {
        QSettings("Vosk", "palimo").remove("NoteAttributeGroup");
        noteAttributeMap().clear();
    }
    static QVariantMap stored()
    {
        QSettings s("Vosk", "palimo");
        return s.value("NoteAttributeGroup/AttriMap").toMap();
    }
    static void store(const QVariantMap& m)
    {
        QSettings s("Vosk", "palimo");
        s.setValue("NoteAttributeGroup/AttriMap", m);
    }
};

} // namespace

TEST_F(NoteAttributes, FirstStartStoresEveryTypeAndASecondStartNothing)
{
    // True means that the load had to write something to the store, here all the defaults.
    EXPECT_TRUE(loadNoteAttributeMap());
    const QVariantMap m = stored();
    EXPECT_EQ(m.size(), 19);
    const auto note = attributeGroupFromVariant(m.value("XOB_NOTE"));
    EXPECT_EQ(note.clrLine, QColor(Qt::blue));
    EXPECT_EQ(note.iLineWidth, 3);
    EXPECT_EQ(attributeGroupFromVariant(m.value("XOB_MARKERCURVE")).clrLine,
              QColor(255, 0, 0, 178));
    EXPECT_EQ(attributeGroupFromVariant(m.value("XOB_UNDERLINE")).clrLine, QColor(58, 232, 58));
    EXPECT_EQ(attributeGroupFromVariant(m.value("XOB_TEXTBOX")).clrLine, QColor(Qt::black));
    EXPECT_EQ(noteAttributeMap().size(), 19);

    // Emptying just the in-memory map imitates a restart: the second load fills it from the stored
    // records and has nothing to write.
    noteAttributeMap().clear();
    EXPECT_FALSE(loadNoteAttributeMap());
    EXPECT_EQ(noteAttributeMap().size(), 19);
}

TEST_F(NoteAttributes, AMissingRecordIsAddedAndStoredOnesStay)
{
    QVariantMap m;
    for (int t = 0; t < 19; ++t) {
        NoteObject::AfectLaterAttributeGroup g;
        // The type number serves as the blue part, so a record that ends up under the wrong type
        // shows: type 1 must come back as (10, 20, 1).
        g.clrLine = QColor(10, 20, t);
        g.iLineWidth = 7;
        if (t != XOB_NOTE)
            m.insert(noteTypeName(t), attributeGroupToVariant(g));
    }
    store(m);
    EXPECT_TRUE(loadNoteAttributeMap());
    // The record left out gets its defaults, blue and width 3, while the stored ones keep their
    // width of 7.
    EXPECT_EQ(getNoteDefaultColor(XOB_NOTE), QColor(Qt::blue));
    EXPECT_EQ(noteAttributeMap().value("XOB_NOTE").iLineWidth, 3);
    EXPECT_EQ(getNoteDefaultColor(XOB_HIGHLIGHT), QColor(10, 20, 1));
    EXPECT_EQ(noteAttributeMap().value("XOB_LINE").iLineWidth, 7);
    EXPECT_EQ(stored().size(), 19);
}

TEST_F(NoteAttributes, UpdatesChangeOneFieldAndAlwaysStore)
{
    loadNoteAttributeMap();
    // Updates call the field "lineWidth", although the stored records call it "iLineWidth". That
    // is why the stored name serves as the unknown field further down.
    updateValueInMap(1, "lineWidth", 5);
    EXPECT_EQ(noteAttributeMap().value("XOB_HIGHLIGHT").iLineWidth, 5);
    EXPECT_EQ(attributeGroupFromVariant(stored().value("XOB_HIGHLIGHT")).iLineWidth, 5);

    // An unknown field changes nothing but still writes the map.
    QSettings("Vosk", "palimo").remove("NoteAttributeGroup");
    updateValueInMap(1, "iLineWidth", 9);
    EXPECT_EQ(noteAttributeMap().value("XOB_HIGHLIGHT").iLineWidth, 5);
    // The group was removed just before, so 19 records can come only from the update's own write.
    EXPECT_EQ(stored().size(), 19);

    // A colour is accepted as a QColor and also as a string that names one.
    updateValueInMap(15, "clrText", QColor(1, 2, 3));
    updateValueInMap(15, "clrLine", QString("#00ff00"));
    EXPECT_EQ(noteAttributeMap().value("XOB_FREETEXT").clrText, QColor(1, 2, 3));
    EXPECT_EQ(getNoteDefaultColor(15), QColor(0, 255, 0));

    noteAttributeMap().remove("XOB_LINE");
    // With the store empty, any write by the update would show in the next check.
    QSettings("Vosk", "palimo").remove("NoteAttributeGroup");
    updateValueInMap(4, "lineWidth", 3); // absent type: nothing, not even a write
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_EQ(getNoteDefaultColor(4), QColor(Qt::red));
    // 30 lies outside the 19 types and gets the same red as a type missing from the map.
    EXPECT_EQ(getNoteDefaultColor(30), QColor(Qt::red));
}

TEST_F(NoteAttributes, VariantConversions)
{
    QVariantMap bad;
    bad.insert("clrLine", QString("no colour here"));
    bad.insert("clrText", QVariantList{1, 2});
    // Neither a string that names no colour nor a list turns into a colour. The missing width
    // reads as 0, not as the 1 of a default record checked below.
    const auto g = attributeGroupFromVariant(bad);
    EXPECT_FALSE(g.clrLine.isValid());
    EXPECT_FALSE(g.clrText.isValid());
    EXPECT_EQ(g.iLineWidth, 0);

    // Reading the map from the store keeps the bad colour invalid and puts no default in its
    // place.
    store(QVariantMap{{"XOB_LINE", bad}});
    const NoteAttributeMap read = readNoteAttributeMap();
    EXPECT_FALSE(read.value("XOB_LINE").clrLine.isValid());

    NoteObject::AfectLaterAttributeGroup def;
    EXPECT_EQ(def.clrLine, QColor(Qt::red));
    EXPECT_EQ(def.clrText, QColor(Qt::black));
    EXPECT_EQ(def.iLineWidth, 1);
    const QVariantMap v = attributeGroupToVariant(def).toMap();
    // The colour stays a QColor inside the variant and is not turned into text.
    EXPECT_EQ(v.value("clrLine").userType(), int(QMetaType::QColor));
    EXPECT_EQ(v.value("iLineWidth").toInt(), 1);
}
