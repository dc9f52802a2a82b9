/*
 * Checks a walk along a key path through a JSON object, and the conversion between JSON arrays and
 * vectors of doubles. Documents are written as text, parsed into an object and handed to JsonUtil
 * with a list of key and kind steps. The path tests compare both the returned flag and the value
 * left in the result, because a failure writes there too: false for a missing key, true for a
 * value of the wrong kind.
 */
#include "config/JsonUtil.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

namespace {

// Text that does not parse, or whose top level is an array, gives an empty object rather than an
// error.
QJsonObject Parse(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

using K = JsonValueKind;

struct PathCase {
    const char* name;
    const char* document;
    JsonKeyPath path;
    bool found;
    // Compared on failure as well: {"a": "1"} asked for an Int returns false and leaves true here.
    QJsonValue result;  // the value left in the result
};

TEST(JsonGetValueByPath, FollowsTheKindOfEveryStep)
{
    // A text that no document below holds, so the empty path can show that the result was not
    // written.
    const QJsonValue untouched(QStringLiteral("untouched"));
    const PathCase cases[] = {
        {"nested int", R"({"calcSettings": {"selectedCmfIndex": 2}})",
         {{"calcSettings", K::Object}, {"selectedCmfIndex", K::Int}}, true, 2},
        {"outer member is an array", R"({"calcSettings": [{"selectedCmfIndex": 2}]})",
         {{"calcSettings", K::Object}, {"selectedCmfIndex", K::Int}}, false, true},
        {"missing key leaves false", R"({"a": 1})", {{"b", K::Int}}, false, false},
        {"missing inner key leaves false", R"({"a": {"c": 1}})", {{"a", K::Object}, {"b", K::Int}},
         false, false},
        {"kind mismatch leaves true", R"({"a": "1"})", {{"a", K::Int}}, false, true},
        {"Int accepts a fraction", R"({"a": 1.5})", {{"a", K::Int}}, true, 1.5},
        {"Double accepts a whole number", R"({"a": 3})", {{"a", K::Double}}, true, 3},
        {"non-object step stays in the same object", R"({"a": 1, "b": 2})",
         {{"a", K::Int}, {"b", K::Int}}, true, 2},
        {"inner object key is not looked up after a non-object step", R"({"a": 1, "o": {"b": 2}})",
         {{"a", K::Int}, {"b", K::Int}}, false, false},
        {"DoubleArray does not check elements", R"({"a": ["x", true]})", {{"a", K::DoubleArray}}, true,
         QJsonArray{QStringLiteral("x"), true}},
        {"unnamed kind 5 requires an array", R"({"a": [1]})", {{"a", static_cast<K>(5)}}, true,
         QJsonArray{1}},
        {"unnamed kind 8 refuses an object", R"({"a": {}})", {{"a", static_cast<K>(8)}}, false, true},
        {"ObjectArray refuses a text", R"({"a": "[]"})", {{"a", K::ObjectArray}}, false, true},
        {"Bool refuses 0", R"({"a": 0})", {{"a", K::Bool}}, false, true},
        {"String", R"({"a": "t"})", {{"a", K::String}}, true, QStringLiteral("t")},
        {"Object as the last step", R"({"a": {"b": 1}})", {{"a", K::Object}}, true,
         QJsonObject{{QStringLiteral("b"), 1}}},
        {"empty path leaves the result", R"({"a": 1})", {}, true, untouched},
    };
    for (const PathCase& c : cases) {
        // Reset for each case, or a value left by the one before could satisfy the comparison.
        QJsonValue result = untouched;
        EXPECT_EQ(JsonUtil::GetValueByPath(Parse(c.document), c.path, result), c.found) << c.name;
        EXPECT_EQ(result, c.result) << c.name;
    }
}

TEST(JsonGetValueByPath, NullPassesOnlyTheNullKind)
{
    const QJsonObject object = Parse(R"({"a": null})");
    for (K kind : {K::Int, K::Double, K::String, K::Bool, K::Object, K::DoubleArray, K::StringArray,
                   K::ObjectArray}) {
        // A new result is null, so the true expected below must have been written by the call.
        QJsonValue result;
        EXPECT_FALSE(JsonUtil::GetValueByPath(object, {{"a", kind}}, result)) << static_cast<int>(kind);
        EXPECT_EQ(result, QJsonValue(true));
    }
    QJsonValue result;
    EXPECT_TRUE(JsonUtil::GetValueByPath(object, {{"a", K::Null}}, result));
    EXPECT_TRUE(result.isNull());
}

TEST(JsonArrayConversion, KeepsOnlyNumbersInOrder)
{
    // The text, the null and the bool are skipped without leaving gaps, and true does not count as
    // 1: five elements become two values.
    const QJsonArray mixed{1, QStringLiteral("text"), 2.5, QJsonValue(QJsonValue::Null), true};
    EXPECT_EQ(JsonUtil::ArrayToVector(mixed), (std::vector<double>{1, 2.5}));
    EXPECT_TRUE(JsonUtil::ArrayToVector({}).empty());
    EXPECT_TRUE(JsonUtil::VectorToArray({}).isEmpty());
    EXPECT_EQ(JsonUtil::VectorToArray({0.1, -2, 1e300}), (QJsonArray{0.1, -2, 1e300}));
}

} // namespace
