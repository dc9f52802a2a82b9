/*
 * Pins how linked JNode objects turn into JSON. A node holds one named value, its siblings are the
 * further members of the same object, and its child chain is the value of an object node. Chain
 * links nodes into such a sibling list and Compact converts it to one-line JSON, which most
 * structural tests compare. The text tests go through JNodeToText instead, where indentation and
 * the handling of invalid UTF-8 matter.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "plugins/common/profile/JNode.h"

namespace {

// The first non-empty pointer becomes the head and later nodes are appended to it. An empty list
// gives an empty pointer. The nodes themselves are linked, so a node passed here should not be
// used in another chain.
std::shared_ptr<JNode> Chain(std::initializer_list<std::shared_ptr<JNode>> nodes)
{
    std::shared_ptr<JNode> head;
    for (const auto& node : nodes) {
        if (!head)
            head = node;
        else
            head->AddSibling(node);
    }
    return head;
}

std::string Compact(const std::shared_ptr<JNode>& node)
{
    // With its default arguments dump() writes no whitespace and throws on invalid UTF-8, so tests
    // with broken bytes use JNodeToText.
    return JNodeToJson(node).dump();
}

TEST(JNodeLinking, ChildrenAndSiblingsAppendAtTheEndOfTheirChains)
{
    auto parent = JNode::MakeEmpty(JNodeKind::Object, "p");
    auto a = JNode::MakeInteger("a", 1);
    auto b = JNode::MakeInteger("b", 2);
    auto c = JNode::MakeInteger("c", 3);
    parent->AddChild(a);
    parent->AddChild(b);
    parent->AddChild(c);
    EXPECT_EQ(parent->firstChild, a);
    EXPECT_EQ(a->nextSibling, b);
    EXPECT_EQ(b->nextSibling, c);
    EXPECT_EQ(c->nextSibling, nullptr);

    auto d = JNode::MakeInteger("d", 4);
    // The call is made on the first node of three, yet the new one lands behind the last:
    // AddSibling walks to the end and does not insert after its own node.
    a->AddSibling(d);
    EXPECT_EQ(c->nextSibling, d);
}

TEST(JNodeLinking, AppendingAnEmptyPointerChangesNothing)
{
    auto parent = JNode::MakeEmpty(JNodeKind::Object, "p");
    parent->AddChild(nullptr);
    parent->AddSibling(nullptr);
    EXPECT_EQ(parent->firstChild, nullptr);
    EXPECT_EQ(parent->nextSibling, nullptr);
    EXPECT_EQ(Compact(parent), R"({"p":null})");
}

struct KindCase {
    // Used as the test name suffix, so it has to be unique and free of spaces and punctuation.
    const char* label;
    // A plain function pointer, so the table can hold only lambdas without captures. The node is
    // built when the test runs.
    std::shared_ptr<JNode> (*make)();
    const char* json;
};

class JNodeKinds : public testing::TestWithParam<KindCase> {};

TEST_P(JNodeKinds, WriteTheirMemberAsTheKindSays)
{
    EXPECT_EQ(Compact(GetParam().make()), GetParam().json);
}

// The rows separate two kinds of empty. An empty string, an empty string array, a childless object
// and a non-finite number keep their name with a null value. Empty integer and node arrays write
// no member at all, and when nothing else is in the chain the whole result is "null". The smallest
// int is spelled as a subtraction because 2147483648 does not fit an int literal.
INSTANTIATE_TEST_SUITE_P(
    Table, JNodeKinds,
    testing::Values(
        KindCase{"Integer", [] { return JNode::MakeInteger("n", -2147483647 - 1); },
                 R"({"n":-2147483648})"},
        KindCase{"Double", [] { return JNode::MakeDouble("d", 5.0); }, R"({"d":5.0})"},
        KindCase{"DoubleNotFinite",
                 [] { return JNode::MakeDouble("d", std::numeric_limits<double>::infinity()); },
                 R"({"d":null})"},
        KindCase{"String", [] { return JNode::MakeString("s", "x"); }, R"({"s":"x"})"},
        KindCase{"StringEmptyIsNull", [] { return JNode::MakeString("s", ""); }, R"({"s":null})"},
        KindCase{"BooleanFalse", [] { return JNode::MakeBoolean("b", false); }, R"({"b":false})"},
        KindCase{"ObjectWithoutChildIsNull",
                 [] { return JNode::MakeEmpty(JNodeKind::Object, "o"); }, R"({"o":null})"},
        KindCase{"IntegerArray",
                 [] {
                     auto node = JNode::MakeEmpty(JNodeKind::IntegerArray, "a");
                     // Unsorted on purpose: the numbers must come out in the order they were
                     // stored.
                     node->intArray = {3, 1, 2};
                     return node;
                 },
                 R"({"a":[3,1,2]})"},
        KindCase{"IntegerArrayEmptyHasNoMember",
                 [] { return JNode::MakeEmpty(JNodeKind::IntegerArray, "a"); }, "null"},
        KindCase{"StringArray", [] { return JNode::MakeStringArray("l", {"b", "a"}); },
                 R"({"l":["b","a"]})"},
        KindCase{"StringArrayEmptyIsNull", [] { return JNode::MakeStringArray("l", {}); },
                 R"({"l":null})"},
        KindCase{"NodeArrayEmptyHasNoMember",
                 [] { return JNode::MakeEmpty(JNodeKind::NodeArray, "n"); }, "null"},
        KindCase{"UnusedKindWritesNothing",
                 [] { return JNode::MakeEmpty(static_cast<JNodeKind>(6), "u"); }, "null"},
        KindCase{"EmptyPointer", [] { return std::shared_ptr<JNode>(); }, "null"}),
    [](const testing::TestParamInfo<KindCase>& info) { return std::string(info.param.label); });

TEST(JNodeConversion, SiblingChainBecomesOneObjectInChainOrder)
{
    // The names are out of alphabetical order, so a JSON object type that sorts its keys would
    // give a, m, z and fail.
    auto chain = Chain({JNode::MakeString("z", "last-letter"), JNode::MakeInteger("a", 1),
                        JNode::MakeBoolean("m", true)});
    EXPECT_EQ(Compact(chain), R"({"z":"last-letter","a":1,"m":true})");
}

TEST(JNodeConversion, ObjectValueIsItsChildChainAndSiblingsFollowIt)
{
    auto object = JNode::MakeEmpty(JNodeKind::Object, "range");
    object->AddChild(JNode::MakeDouble("min", 0.8));
    object->AddChild(JNode::MakeDouble("max", 5.0));
    auto root = Chain({JNode::MakeString("type", "t"), object, JNode::MakeInteger("after", 7)});
    EXPECT_EQ(Compact(root), R"({"type":"t","range":{"min":0.8,"max":5.0},"after":7})");
}

TEST(JNodeConversion, ObjectWhoseMembersAllVanishWritesNoMember)
{
    // This object has children, but neither of them writes a member, so the object disappears too.
    // An object that never had a child is written as null instead.
    auto object = JNode::MakeEmpty(JNodeKind::Object, "gone");
    object->AddChild(JNode::MakeEmpty(JNodeKind::NodeArray, "empty"));
    object->AddChild(JNode::MakeEmpty(JNodeKind::IntegerArray, "none"));
    auto root = Chain({JNode::MakeInteger("a", 1), object, JNode::MakeInteger("b", 2)});
    EXPECT_EQ(Compact(root), R"({"a":1,"b":2})");
}

TEST(JNodeConversion, NodeArrayElementIsTheElementWithItsSiblings)
{
    auto list = JNode::MakeEmpty(JNodeKind::NodeArray, "list");
    for (int id : {5, 2}) {
        auto name = JNode::MakeString("name", id == 5 ? "five" : "");
        name->AddSibling(JNode::MakeInteger("id", id));
        // Only the head of each sibling chain goes into the array; its siblings come along as
        // members of the same element. For id 2 the name is empty, and the element keeps it as
        // null.
        list->children.push_back(name);
    }
    EXPECT_EQ(Compact(list), R"({"list":[{"name":"five","id":5},{"name":null,"id":2}]})");
}

TEST(JNodeConversion, SameNameLaterInTheChainReplacesInPlace)
{
    // The second "a" overwrites the value but keeps the first one's position, so 3 stands before
    // "b".
    auto chain = Chain({JNode::MakeInteger("a", 1), JNode::MakeInteger("b", 2),
                        JNode::MakeInteger("a", 3)});
    EXPECT_EQ(Compact(chain), R"({"a":3,"b":2})");
}

TEST(JNodeConversion, ChildChainOnANonObjectNodeIsIgnoredNotThrown)
{
    auto odd = JNode::MakeInteger("n", 4);
    // The child is attached by setting the field directly. Conversion must go by the node's kind,
    // so a stray child chain on an integer has no effect.
    odd->firstChild = JNode::MakeInteger("x", 1);
    std::string text;
    EXPECT_NO_THROW(text = Compact(odd));
    EXPECT_EQ(text, R"({"n":4})");
}

TEST(JNodeText, IndentsByFourAndEndsWithTheClosingBrace)
{
    auto object = JNode::MakeEmpty(JNodeKind::Object, "o");
    object->AddChild(JNode::MakeStringArray("l", {"a"}));
    auto root = Chain({JNode::MakeString("type", "t"), object});
    // Nested arrays are also broken over lines, one element each, and no newline follows the last
    // brace.
    EXPECT_EQ(JNodeToText(root), "{\n"
                                 "    \"type\": \"t\",\n"
                                 "    \"o\": {\n"
                                 "        \"l\": [\n"
                                 "            \"a\"\n"
                                 "        ]\n"
                                 "    }\n"
                                 "}");
}

TEST(JNodeText, NonAsciiIsWrittenAsUtf8AndQuotesAreEscaped)
{
    auto root = Chain({JNode::MakeString("a", "\xCE\xBB" "d,Pe"), JNode::MakeString("b", "u'v'"),
                       JNode::MakeString("c", "say \"hi\"\n")});
    EXPECT_EQ(JNodeToText(root), "{\n"
                                 "    \"a\": \"\xCE\xBB" "d,Pe\",\n"
                                 "    \"b\": \"u'v'\",\n"
                                 "    \"c\": \"say \\\"hi\\\"\\n\"\n"
                                 "}");
}

struct InvalidUtf8Case {
    const char* label;
    std::string value;
    std::string written;
};

class JNodeTextInvalidUtf8 : public testing::TestWithParam<InvalidUtf8Case> {};

TEST_P(JNodeTextInvalidUtf8, IsReplacedInsteadOfThrown)
{
    const auto& param = GetParam();
    auto root = Chain({JNode::MakeString("model", param.value)});
    std::string text;
    // ASSERT stops the test here, since after a throw the text would be empty and the checks below
    // would only add noise.
    ASSERT_NO_THROW(text = JNodeToText(root));
    EXPECT_EQ(text, "{\n    \"model\": \"" + param.written + "\"\n}");
    EXPECT_TRUE(nlohmann::json::accept(text));
}

// EF BF BD is the UTF-8 form of the replacement character U+FFFD. C3 opens a two-byte sequence
// that the string ends before completing, and 80 is a continuation byte with nothing ahead of it.
// Each yields one replacement while the bytes around it stay.
INSTANTIATE_TEST_SUITE_P(
    Table, JNodeTextInvalidUtf8,
    testing::Values(InvalidUtf8Case{"StrayByte", "VQ\xFF" "7700", "VQ\xEF\xBF\xBD" "7700"},
                    InvalidUtf8Case{"TruncatedAtEnd", "VQ-7700\xC3", "VQ-7700\xEF\xBF\xBD"},
                    InvalidUtf8Case{"LoneContinuation", "\x80", "\xEF\xBF\xBD"},
                    InvalidUtf8Case{"ValidKeptAsIs", "\xCE\xBB", "\xCE\xBB"}),
    [](const testing::TestParamInfo<InvalidUtf8Case>& info) {
        return std::string(info.param.label);
    });

TEST(JNodeText, InvalidUtf8InAMemberNameIsReplacedToo)
{
    // FE cannot occur in UTF-8. The child gives the object a value, so the replaced name can be
    // searched for together with its opening brace.
    auto member = JNode::MakeEmpty(JNodeKind::Object, "\xFE");
    member->AddChild(JNode::MakeInteger("min", 1));
    auto root = Chain({JNode::MakeString("type", "t"), member});
    std::string text;
    ASSERT_NO_THROW(text = JNodeToText(root));
    EXPECT_NE(text.find("\"\xEF\xBF\xBD\": {"), std::string::npos) << text;
}

} // namespace
