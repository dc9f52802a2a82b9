// The interface headers against the reference table: slot order, bare abstract classes, no
// derivation between interfaces.

#include "VqxCases.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace VqxTest;

// Compares the generated lists with the counts written by hand in the table header, so a row lost
// from a macro list does not quietly shrink the other tests.
TEST(VqxLayout, TableCoversTheWholeFamily)
{
    EXPECT_EQ(AllInterfaces().size(), static_cast<std::size_t>(InterfaceCount));
    EXPECT_EQ(AllOperations().size(), static_cast<std::size_t>(OperationCount));
}

// A plug-in and the program agree on an operation only by its position in the virtual table, so
// reordering declarations in a header breaks modules that are already built.
TEST(VqxLayout, EveryOperationSitsInItsSlot)
{
    // A missing key starts at 0, so each interface counts its own slots: Connect must be 0 and
    // Disconnect 1. A function that is not virtual reports -1 and fails.
    std::map<std::string, std::ptrdiff_t> nextSlot;
    for (const auto& op : AllOperations()) {
        SCOPED_TRACE(op.QualifiedName());
        EXPECT_EQ(op.slot, nextSlot[op.interfaceName]++);
    }
}

// A virtual destructor would take table entries of its own, and a data member would enlarge the
// class; both change the layout that modules rely on. Without that destructor, objects must be
// deleted through ISensor and not through an interface.
TEST(VqxLayout, InterfacesAreAbstractWithoutDataOrDestructor)
{
    for (const auto& i : AllInterfaces()) {
        SCOPED_TRACE(i.name);
        EXPECT_TRUE(i.isAbstract);
        EXPECT_FALSE(i.hasVirtualDestructor);
        EXPECT_EQ(i.size, sizeof(void*)); // only the virtual-table pointer
    }
}

// The virtual destructor lets the program delete a plug-in's object through the root pointer
// alone.
TEST(VqxLayout, RootHasOnlyAVirtualDestructor)
{
    EXPECT_TRUE(std::is_abstract_v<VQX::ISensor>);
    EXPECT_TRUE(std::has_virtual_destructor_v<VQX::ISensor>);
    EXPECT_EQ(sizeof(VQX::ISensor), sizeof(void*));
}

// Counts the types in the list that are true bases of A. is_base_of also holds for a class and
// itself, so that case is left out. A is named by the caller and the list is deduced from the
// argument; it must not be empty, since a fold over + has no value for an empty pack.
template <class A, class... T>
int BasesAmong(TypeList<T...>)
{
    return ((std::is_base_of_v<T, A> && !std::is_same_v<T, A> ? 1 : 0) + ...);
}

// Gives one count per type in list order, which lets the caller match an index to a name.
template <class... T>
std::vector<int> BaseCounts(TypeList<T...> all)
{
    return {BasesAmong<T>(all)...};
}

// Interfaces deriving from one another would give an object repeated base parts and make casts
// ambiguous.
TEST(VqxLayout, InterfacesDoNotDeriveFromOneAnother)
{
    const auto counts = BaseCounts(AllInterfaceTypes{});
    const auto interfaces = AllInterfaces();
    // The type list has ISensor in front and the case list does not, hence the extra one and the
    // shifted index below. The assertion also keeps that index within bounds.
    ASSERT_EQ(counts.size(), interfaces.size() + 1);
    EXPECT_EQ(counts[0], 0) << "ISensor";
    for (std::size_t i = 0; i < interfaces.size(); ++i)
        EXPECT_EQ(counts[i + 1], 0) << interfaces[i].name;
}

// Slots 0 to 2 also fix the place of the virtual destructor: declared ahead of these functions, it
// would push them all back.
TEST(VqxLayout, CommandLogEntrySlots)
{
    EXPECT_EQ(SlotOf(&VQX::AbstractComCommand::GetCommand), 0);
    EXPECT_EQ(SlotOf(&VQX::AbstractComCommand::GetResponse), 1);
    EXPECT_EQ(SlotOf(&VQX::AbstractComCommand::GetResponseCode), 2);
    EXPECT_TRUE(std::has_virtual_destructor_v<VQX::AbstractComCommand>);
    EXPECT_TRUE(std::is_abstract_v<VQX::AbstractComCommand>);
}

} // namespace
