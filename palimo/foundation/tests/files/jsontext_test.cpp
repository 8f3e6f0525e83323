/*
 * Checks the JSON helpers from two sides: conversions between text, JSON values, vectors and
 * variants that need no disk, and load and save calls run on files in a temporary folder. The file
 * tests put raw bytes in place with writeFile, call the helper, and compare what is then stored or
 * returned. Where warnings matter, a LogCapture for "common" is created before the call, as it
 * records just what is logged while it lives. Plain key=value text and the address read from its E
 * line are covered as well.
 */
#include "foundation/files/jsontext.h"
#include "logcapture.h"

#include <QFile>
#include <QJsonDocument>
#include <QSequentialIterable>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// ASSERT_TRUE returns from the function it stands in, so this must stay void, and a failed open
// ends the helper but not the calling test. The QFile destructor closes and flushes, so the bytes
// are on disk on return.
void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Uses EXPECT because a fatal assertion can't stand in a function that returns a value. Broken
// text or an array gives an empty object here, so this suits comparisons with a non-empty one.
QJsonObject readObject(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(file.readAll()).object();
}
} // namespace

TEST(JsonText, ParsesObjectsOnlyAndWarnsOnSyntaxErrors) {
    LogCapture log("common");
    EXPECT_EQ(getJsonObjectFromString(R"({"a": 1})").value("a").toInt(), 1);
    // A well-formed array is no object, yet it is no syntax error either: the result is empty and
    // nothing is logged.
    EXPECT_TRUE(getJsonObjectFromString("[1,2]").isEmpty());
    EXPECT_TRUE(log.lines().isEmpty());
    EXPECT_TRUE(getJsonObjectFromString(R"({"a":)").isEmpty());
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().first().startsWith(R"(===> please check the string {"a":.error is:)"));
}

TEST(JsonText, WritesTheIndentedForm) {
    EXPECT_EQ(getStringFromJsonObject(QJsonObject()), "{\n}\n");
    EXPECT_EQ(getStringFromJsonObject({{"k", "中"}, {"n", 2}}),
              "{\n    \"k\": \"中\",\n    \"n\": 2\n}\n");
    EXPECT_EQ(getStringFromJsonArray({1, "x"}), "[\n    1,\n    \"x\"\n]\n");
}

TEST(JsonText, ArrayToVectorSkipsNonStrings) {
    LogCapture log("common");
    // The 1 and the null are the two non-strings: both are dropped without leaving a gap, and each
    // adds one log line.
    const QJsonArray array{"a", 1, "b", QJsonValue()};
    EXPECT_EQ(jsonArrayToVector(array), (std::vector<QString>{"a", "b"}));
    EXPECT_EQ(log.lines().count("QJsonArray contains non-string element."), 2);
}

TEST(JsonText, ValuesBecomeVariants) {
    const QVariant number = jsonValueToVariant(QJsonValue(3));
    EXPECT_EQ(number.userType(), QMetaType::Double);
    EXPECT_EQ(number.toDouble(), 3.0);
    EXPECT_FALSE(jsonValueToVariant(QJsonValue()).isValid());

    const QJsonObject object = getJsonObjectFromString(R"({"list": ["x", true, null], "b": {"c": "d"}})");
    const QVariant variant = jsonValueToVariant(object);
    ASSERT_EQ(variant.userType(), QMetaType::QVariantMap);
    const QVariantMap map = variant.toMap();
    const QVariant list = map.value("list");
    // The array arrives as QVector<QVariant>, which Qt 5 treats as a different type from
    // QVariantList, so a reader has to convert it or walk it as below.
    EXPECT_EQ(list.userType(), qMetaTypeId<QVector<QVariant>>());
    EXPECT_STREQ(list.typeName(), "QVector<QVariant>");
    ASSERT_TRUE(list.canConvert<QVariantList>());
    QVariantList walked;
    // QSequentialIterable walks the elements whatever the container type is. The null keeps its
    // place as an invalid variant, hence three items and not two.
    for (const QVariant& item : list.value<QSequentialIterable>())
        walked.append(item);
    ASSERT_EQ(walked.size(), 3);
    EXPECT_EQ(walked.at(0).toString(), "x");
    EXPECT_EQ(walked.at(1).toBool(), true);
    EXPECT_FALSE(walked.at(2).isValid());
    EXPECT_EQ(map.value("b").toMap().value("c").toString(), "d");
}

TEST(JsonFiles, LoadStringMap) {
    QTemporaryDir dir;
    writeFile(dir.filePath("m.json"), R"({"a": "x", "n": 5})");
    writeFile(dir.filePath("arr.json"), "[1]");
    const QMap<QString, QString> map = loadJsonStringMap(dir.filePath("m.json"));
    EXPECT_EQ(map.value("a"), "x");
    // A number is not turned into "5": its key stays with an empty value. The contains check is
    // needed because value() returns an empty string for an absent key too.
    ASSERT_TRUE(map.contains("n"));
    EXPECT_EQ(map.value("n"), "");
    EXPECT_TRUE(loadJsonStringMap(dir.filePath("arr.json")).isEmpty());
    EXPECT_TRUE(loadJsonStringMap(dir.filePath("missing.json")).isEmpty());
}

TEST(JsonFiles, SaveMergesIntoTheStoredObject) {
    QTemporaryDir dir;
    const QString fresh = dir.filePath("fresh.json");
    saveValuesToJsonFile(fresh, {{"k", "v"}});
    EXPECT_EQ(readObject(fresh), (QJsonObject{{"k", "v"}}));

    const QString existing = dir.filePath("existing.json");
    writeFile(existing, R"({"x": 5, "k": "old"})");
    saveValuesToJsonFile(existing, {{"k", "new"}, {"y", "2"}});
    // Keys not named in the call keep value and type (x is still the number 5), k is replaced, and
    // y is added as a string.
    EXPECT_EQ(readObject(existing), (QJsonObject{{"x", 5}, {"k", "new"}, {"y", "2"}}));
}

TEST(JsonFiles, SaveNeverDestroysAFileItCannotRead) {
    QTemporaryDir dir;
    const QString broken = dir.filePath("broken.json");
    writeFile(broken, R"({"x": 5,)");
    const QString array = dir.filePath("array.json");
    writeFile(array, "[1, 2]");
    LogCapture log("common");
    saveValuesToJsonFile(broken, {{"k", "v"}});
    saveValuesToJsonFile(array, {{"k", "v"}});
    QFile brokenFile(broken);
    ASSERT_TRUE(brokenFile.open(QIODevice::ReadOnly));
    // Compared as raw bytes, since readObject would turn both the cut-off text and the array into
    // the same empty object and hide a change.
    EXPECT_EQ(brokenFile.readAll(), R"({"x": 5,)");
    QFile arrayFile(array);
    ASSERT_TRUE(arrayFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(arrayFile.readAll(), "[1, 2]");
    EXPECT_EQ(log.lines().size(), 2);
}

TEST(KeyValueText, PairsLinesAndTheYktSource) {
    // One text for several rules: the later E wins and loses its \r, "a=b=c" splits at the first
    // "=", "x y=1" yields the key y, and a blank before "=" means that F is not taken.
    const QMap<QString, QString> map = parseKeyValueText("E=  first  \nE=second\r\na=b=c\nx y=1\nF = x\n");
    EXPECT_EQ(map.value("E"), "second");
    EXPECT_EQ(map.value("a"), "b=c");
    EXPECT_EQ(map.value("y"), "1");
    EXPECT_FALSE(map.contains("F"));
    EXPECT_FALSE(map.contains("x"));

    QTemporaryDir dir;
    writeFile(dir.filePath("with.ykt"), "V=1\nE=https://example.invalid/d.xml\n");
    writeFile(dir.filePath("without.ykt"), "V=1\n");
    EXPECT_EQ(getYktSourceUrl(dir.filePath("with.ykt")), "https://example.invalid/d.xml");
    EXPECT_TRUE(getYktSourceUrl(dir.filePath("without.ykt")).isEmpty());
    EXPECT_TRUE(getYktSourceUrl(dir.filePath("missing.ykt")).isEmpty());
}
