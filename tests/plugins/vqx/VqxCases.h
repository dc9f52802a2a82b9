#pragma once

// Case tables built from the reference table: one entry per interface and per operation, with
// what the headers declare and a way to call the operation on any object.

#include "VqxTestTable.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace VqxTest {

// Virtual-table slot of a member function pointer (Itanium C++ ABI), -1 when not virtual.
template <class P>
std::ptrdiff_t SlotOf(P member)
{
    struct Representation
    {
        std::uintptr_t ptr;
        std::ptrdiff_t adj;
    };
    static_assert(sizeof(P) == sizeof(Representation));
    Representation r;
    std::memcpy(&r, &member, sizeof r);
#if defined(__arm__) || defined(__aarch64__)
    if ((r.adj & 1) == 0)
        return -1;
    return static_cast<std::ptrdiff_t>(r.ptr / sizeof(void*));
#else
    if ((r.ptr & 1) == 0)
        return -1;
    return static_cast<std::ptrdiff_t>((r.ptr - 1) / sizeof(void*));
#endif
}

template <class>
struct OperationTraits;

template <class I, class... A>
struct OperationTraits<VQX::RetCode (I::*)(A...)>
{
    using Interface = I;
    using Arguments = std::tuple<std::decay_t<A>...>;
};

inline constexpr VQX::RetCode NotReachable{-1, -1};

// Reaches the operation's interface from the root and calls it with value-initialised arguments.
template <auto Operation>
VQX::RetCode CallWithDefaults(VQX::ISensor* sensor)
{
    using Traits = OperationTraits<decltype(Operation)>;
    auto* target = dynamic_cast<typename Traits::Interface*>(sensor);
    if (!target)
        return NotReachable;
    typename Traits::Arguments arguments{};
    return std::apply([target](auto&... a) { return (target->*Operation)(a...); }, arguments);
}

struct InterfaceCase
{
    std::string name;
    bool (*reachable)(VQX::ISensor*);
    std::size_t size;
    bool isAbstract;
    bool hasVirtualDestructor;
};

struct OperationCase
{
    std::string interfaceName;
    std::string name;
    std::ptrdiff_t slot;
    VQX::RetCode (*call)(VQX::ISensor*);

    std::string QualifiedName() const { return interfaceName + "::" + name; }
};

inline std::vector<InterfaceCase> AllInterfaces()
{
#define VQX_TEST_INTERFACE_CASE(I)                                                              \
    InterfaceCase{#I, [](VQX::ISensor* s) { return dynamic_cast<VQX::I*>(s) != nullptr; },    \
                  sizeof(VQX::I), std::is_abstract_v<VQX::I>, std::has_virtual_destructor_v<VQX::I>},
    return {VQX_TEST_INTERFACES(VQX_TEST_INTERFACE_CASE)};
#undef VQX_TEST_INTERFACE_CASE
}

inline std::vector<OperationCase> AllOperations()
{
#define VQX_TEST_OPERATION_CASE(I, Name, Params) \
    OperationCase{#I, #Name, SlotOf(&VQX::I::Name), &CallWithDefaults<&VQX::I::Name>},
    return {VQX_TEST_OPERATIONS(VQX_TEST_OPERATION_CASE)};
#undef VQX_TEST_OPERATION_CASE
}

template <class... T>
struct TypeList
{
};

#define VQX_TEST_INTERFACE_TYPE(I) , VQX::I
using AllInterfaceTypes = TypeList<VQX::ISensor VQX_TEST_INTERFACES(VQX_TEST_INTERFACE_TYPE)>;
#undef VQX_TEST_INTERFACE_TYPE

} // namespace VqxTest
