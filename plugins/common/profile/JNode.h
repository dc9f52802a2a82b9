#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// Kind of value a JNode writes under its name. The numbers are part of the node's contract;
// 6 is unused.
enum class JNodeKind : std::int32_t {
    Integer = 0,
    Double = 1,
    String = 2,
    Boolean = 3,
    Object = 4,
    IntegerArray = 5,
    StringArray = 7,
    NodeArray = 8,
};

// One node of a data-profile tree. A node writes one member `name`; its `firstChild` chain
// forms the node's own object value, its `nextSibling` chain adds further members to the
// object that holds it. Always held by shared pointer; the tree has no cycles.
struct JNode {
    std::string name;
    JNodeKind kind = JNodeKind::Object;
    std::int32_t intValue = 0;
    double doubleValue = 0.0;
    std::string stringValue;
    bool boolValue = false;
    std::vector<std::int32_t> intArray;
    std::vector<std::string> stringArray;
    std::vector<std::shared_ptr<JNode>> children;
    std::shared_ptr<JNode> firstChild;
    std::shared_ptr<JNode> nextSibling;

    static std::shared_ptr<JNode> MakeEmpty(JNodeKind kind, std::string name = {});
    static std::shared_ptr<JNode> MakeString(std::string name, std::string value);
    static std::shared_ptr<JNode> MakeInteger(std::string name, std::int32_t value);
    static std::shared_ptr<JNode> MakeDouble(std::string name, double value);
    static std::shared_ptr<JNode> MakeBoolean(std::string name, bool value);
    static std::shared_ptr<JNode> MakeStringArray(std::string name, std::vector<std::string> values);

    // Append to the end of the child chain / of this node's sibling chain. An empty pointer
    // changes nothing.
    void AddChild(std::shared_ptr<JNode> node);
    void AddSibling(std::shared_ptr<JNode> node);
};

using OrderedJson = nlohmann::ordered_json;

// JSON value of a node and everything reachable from it; an empty pointer gives null.
OrderedJson JNodeToJson(const std::shared_ptr<JNode>& node);

// The tree as text: 4-space indent, UTF-8 written unescaped. Bytes that are not valid UTF-8
// are replaced by U+FFFD, so the result is always valid UTF-8 and this never throws on them.
std::string JNodeToText(const std::shared_ptr<JNode>& node);
