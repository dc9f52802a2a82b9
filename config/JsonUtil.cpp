/*
 * Looks up members of a required kind in Qt JSON objects along a key path, and converts between
 * number arrays and vectors, without logging or shared state.
 */
#include "config/JsonUtil.h"

namespace {

bool HasKind(const QJsonValue& value, JsonValueKind kind)
{
    switch (kind) {
    case JsonValueKind::Int:
    case JsonValueKind::Double:
        return value.isDouble();
    case JsonValueKind::String:
        return value.isString();
    case JsonValueKind::Bool:
        return value.isBool();
    case JsonValueKind::Object:
        return value.isObject();
    case JsonValueKind::Null:
        return value.isNull();
    default:
        return value.isArray();
    }
}

} // namespace

namespace JsonUtil {

bool GetValueByPath(const QJsonObject& object, const JsonKeyPath& path, QJsonValue& result)
{
    QJsonObject current = object;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const JsonKeyPathItem& item = path[i];
        const auto member = current.constFind(item.key);
        if (member == current.constEnd()) {
            result = QJsonValue(false);
            return false;
        }
        // Set before the kind test so that a mismatch leaves true behind; a match replaces it with
        // the value below.
        result = QJsonValue(true);
        const QJsonValue value = member.value();
        if (!HasKind(value, item.valueKind))
            return false;
        // With {a, Object}, {b, Int} on {"a":{"b":3}} the first step moves into a and the second
        // yields 3; a final Object item yields the object itself.
        if (item.valueKind == JsonValueKind::Object && i + 1 < path.size())
            current = value.toObject();
        result = value;
    }
    return true;
}

std::vector<double> ArrayToVector(const QJsonArray& array)
{
    std::vector<double> values;
    values.reserve(static_cast<std::size_t>(array.size()));
    for (const QJsonValue& element : array) {
        // Skipping closes the gap, so [1,"x",2] becomes {1,2} and positions no longer match the
        // array.
        if (element.isDouble())
            values.push_back(element.toDouble());
    }
    return values;
}

QJsonArray VectorToArray(const std::vector<double>& values)
{
    QJsonArray array;
    for (double value : values)
        array.append(value);
    return array;
}

} // namespace JsonUtil
