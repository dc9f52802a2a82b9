/*
 * Turns a linked tree of nodes into one ordered JSON value and then into text. The Make functions
 * fill the value slot that belongs to the node's kind, and the conversion reads just the slot the
 * kind selects. Conversion is recursive: a node first writes its own member, then merges its child
 * chain into that member's value and its sibling chain into the object around it. Trees must
 * therefore be linked up before they are converted.
 */
#include "plugins/common/profile/JNode.h"

#include <utility>

std::shared_ptr<JNode> JNode::MakeEmpty(JNodeKind kind, std::string name)
{
    auto node = std::make_shared<JNode>();
    node->kind = kind;
    node->name = std::move(name);
    return node;
}

std::shared_ptr<JNode> JNode::MakeString(std::string name, std::string value)
{
    auto node = MakeEmpty(JNodeKind::String, std::move(name));
    node->stringValue = std::move(value);
    return node;
}

std::shared_ptr<JNode> JNode::MakeInteger(std::string name, std::int32_t value)
{
    auto node = MakeEmpty(JNodeKind::Integer, std::move(name));
    node->intValue = value;
    return node;
}

std::shared_ptr<JNode> JNode::MakeDouble(std::string name, double value)
{
    auto node = MakeEmpty(JNodeKind::Double, std::move(name));
    node->doubleValue = value;
    return node;
}

std::shared_ptr<JNode> JNode::MakeBoolean(std::string name, bool value)
{
    auto node = MakeEmpty(JNodeKind::Boolean, std::move(name));
    node->boolValue = value;
    return node;
}

std::shared_ptr<JNode> JNode::MakeStringArray(std::string name, std::vector<std::string> values)
{
    auto node = MakeEmpty(JNodeKind::StringArray, std::move(name));
    node->stringArray = std::move(values);
    return node;
}

namespace {

void AppendToChain(std::shared_ptr<JNode>& head, std::shared_ptr<JNode> node)
{
    if (!node)
        return;
    // The walk holds the address of a link, not a node, so an empty chain and a filled one end in
    // the same assignment. The new node keeps its own siblings, so a whole chain can be attached
    // in one call.
    std::shared_ptr<JNode>* slot = &head;
    while (*slot)
        slot = &(*slot)->nextSibling;
    *slot = std::move(node);
}

bool IsNullOrEmpty(const OrderedJson& value)
{
    return value.is_null() || value.empty();
}

// Sets each member of `from` in `into`: same name replaced in place, new names appended.
// `into` becomes an object when null; a value of another type is left as it is.
void MergeMembers(OrderedJson& into, OrderedJson&& from)
{
    if (!from.is_object())
        return;
    if (into.is_null())
        into = OrderedJson::object();
    if (!into.is_object())
        return;
    for (auto& [key, value] : from.items())
        into[key] = std::move(value);
}

} // namespace

void JNode::AddChild(std::shared_ptr<JNode> node)
{
    AppendToChain(firstChild, std::move(node));
}

void JNode::AddSibling(std::shared_ptr<JNode> node)
{
    AppendToChain(nextSibling, std::move(node));
}

OrderedJson JNodeToJson(const std::shared_ptr<JNode>& node)
{
    OrderedJson j;
    if (!node)
        return j;
    const JNode& n = *node;
    switch (n.kind) {
    case JNodeKind::Integer:
        j[n.name] = n.intValue;
        break;
    case JNodeKind::Double:
        j[n.name] = n.doubleValue;
        break;
    case JNodeKind::String:
        // An empty text is written as null, so the member name still appears in the output.
        j[n.name] = n.stringValue.empty() ? OrderedJson() : OrderedJson(n.stringValue);
        break;
    case JNodeKind::Boolean:
        j[n.name] = n.boolValue;
        break;
    case JNodeKind::Object:
        // With a child present the member is created by the merge below. If that child chain
        // yields nothing, for example a lone empty IntegerArray, the member is left out.
        if (!n.firstChild)
            j[n.name] = nullptr;
        break;
    case JNodeKind::IntegerArray:
        for (std::int32_t value : n.intArray)
            j[n.name].push_back(value);
        break;
    case JNodeKind::StringArray:
        if (n.stringArray.empty())
            j[n.name] = nullptr;
        else
            for (const std::string& text : n.stringArray)
                j[n.name].push_back(text);
        break;
    // Each element is converted together with its siblings, so an element chain "name", "id"
    // becomes one object with two members.
    case JNodeKind::NodeArray:
        for (const auto& element : n.children)
            j[n.name].push_back(JNodeToJson(element));
        break;
    }

    // The first child's own siblings are followed in this call: children b=1 and c=2 of node "a"
    // come back as {"b":1,"c":2} and go under "a".
    OrderedJson members = JNodeToJson(n.firstChild);
    if (!IsNullOrEmpty(members))
        MergeMembers(j[n.name], std::move(members));

    // Merged last, so a later duplicate wins but keeps the earlier position: x=1, y=2, x=3 gives
    // {"x":3,"y":2}. Recursion depth grows with the length of the chain.
    OrderedJson siblings = JNodeToJson(n.nextSibling);
    if (!IsNullOrEmpty(siblings))
        MergeMembers(j, std::move(siblings));
    return j;
}

std::string JNodeToText(const std::shared_ptr<JNode>& node)
{
    return JNodeToJson(node).dump(4, ' ', false, OrderedJson::error_handler_t::replace);
}
