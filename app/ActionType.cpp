#include "app/ActionType.h"

#include <array>

namespace {

// ActionTypeNames: indexed by value, null where a value has no text. Constant-initialised, so
// it is complete before any code runs and is read by every thread without a lock.
constexpr std::array<const char*, ActionTypeCount> ActionTypeNames = [] {
    std::array<const char*, ActionTypeCount> names{};
#define LUMIVO_ACTION_NAME(name, value, named) names[value] = (named) ? "ActionType::" #name : nullptr;
    LUMIVO_ACTION_TYPES(LUMIVO_ACTION_NAME)
#undef LUMIVO_ACTION_NAME
    return names;
}();

// The values are dense: each of 0 to 187 is listed exactly once.
constexpr bool ValuesAreDense()
{
    std::array<int, ActionTypeCount> seen{};
    int listed = 0;
#define LUMIVO_ACTION_SEEN(name, value, named) \
    if ((value) < 0 || (value) >= ActionTypeCount || seen[value]++ != 0) \
        return false; \
    ++listed;
    LUMIVO_ACTION_TYPES(LUMIVO_ACTION_SEEN)
#undef LUMIVO_ACTION_SEEN
    return listed == ActionTypeCount;
}
static_assert(ValuesAreDense());

} // namespace

QString ActionTypeName(int type)
{
    if (type < 0 || type >= ActionTypeCount || ActionTypeNames[static_cast<std::size_t>(type)] == nullptr)
        return {};
    return QString::fromUtf8(ActionTypeNames[static_cast<std::size_t>(type)]);
}

QString ActionTypeName(ActionType type)
{
    return ActionTypeName(static_cast<int>(type));
}

int ActionTypeNameCount()
{
    int count = 0;
    for (const char* name : ActionTypeNames)
        count += name != nullptr ? 1 : 0;
    return count;
}
