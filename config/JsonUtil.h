#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QtGlobal>

#include <utility>
#include <vector>

// The JSON kind that one step of a key path requires. Int and Double both accept any JSON number;
// every kind that is not listed by name below (5, 8) requires an array, like the array kinds.
enum class JsonValueKind : qint32 {
    Int = 0,
    Double = 1,
    String = 2,
    Bool = 3,
    Object = 4,
    DoubleArray = 6,
    StringArray = 7,
    ObjectArray = 9,
    Null = 10,
};

// One step of a key path: a member name and the kind its value must have.
struct JsonKeyPathItem {
    JsonKeyPathItem(QString key, JsonValueKind valueKind) : key(std::move(key)), valueKind(valueKind) {}

    QString key;
    JsonValueKind valueKind;
};

// The first item names a member of the starting object; an Object item that is not the last
// descends into that member, any other item leaves the next lookup in the same object.
using JsonKeyPath = std::vector<JsonKeyPathItem>;

namespace JsonUtil {

// True when every step's member exists with its kind; the result then holds the last step's value.
// On false the result is the boolean false for a missing member and true for a kind mismatch.
// An empty path returns true and leaves the result as it was.
bool GetValueByPath(const QJsonObject& object, const JsonKeyPath& path, QJsonValue& result);

// The numbers of the array, in order; other elements are skipped.
std::vector<double> ArrayToVector(const QJsonArray& array);

QJsonArray VectorToArray(const std::vector<double>& values);

} // namespace JsonUtil
