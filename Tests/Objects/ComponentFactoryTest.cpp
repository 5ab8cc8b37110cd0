/*
 * Checks the factory that keeps one prototype component per registration and makes new components
 * by cloning the first prototype with the requested name. Register inserts by name in byte order,
 * Load adds the engine's classes among those already present, Create throws when no name matches,
 * and Unload empties the list. Small classes with chosen names show the ordering, and the last
 * test clones every registered prototype, then compares fields and written JSON before and after
 * changing the clone.
 */
#include "ComponentFactory.h"
#include "Capture.h"
#include "DataFiles.h"
#include "GameObject.h"
#include "RegisterGameComponents.h"
#include "TestComponents.h"

#include <gtest/gtest.h>

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{
using Strings = std::vector<std::string>;

// A component class per name, to see the factory's order.
constexpr const char* kNames[] = {"b", "B", "ab", "a", "Ba", "PhysBounce", "Physics", "Phys", "\xc3\xa9", "_", ""};

// Each index gives a distinct class, named by its entry in kNames. Because Clone returns that same
// class, a dynamic_cast can tell which registration a component came from even when two share a
// name.
template <int N>
class Named : public Component
{
public:
    Named() : Component(kNames[N]) {}
    Named(const Named& other) : Component(other) {}
    Component* Clone() const override { return new Named(*this); }
};

// Another class under a name already taken.
class AlsoB : public Component
{
public:
    AlsoB() : Component("B") {}
    AlsoB(const AlsoB& other) : Component(other) {}
    Component* Clone() const override { return new AlsoB(*this); }
};

class ComponentFactoryTest : public ObjectsTest
{};

// Lists names in the factory's stored order, duplicates included.
Strings PrototypeNames()
{
    Strings names;
    for (const Component* prototype : ComponentFactory::GetInstance()->GetPrototypes())
        names.push_back(prototype->GetName());
    return names;
}
} // namespace

TEST_F(ComponentFactoryTest, KeepsPrototypesInByteOrderWithDuplicates)
{
    ComponentFactory* factory = ComponentFactory::GetInstance();
    EXPECT_EQ(factory->GetName(), "ComponentFactory");
    factory->Register<Named<0>>();
    factory->Register<Named<1>>();
    factory->Register<Named<2>>();
    factory->Register<AlsoB>();
    factory->Register<Named<3>>();
    factory->Register<Named<4>>();
    factory->Register<Named<5>>();
    factory->Register<Named<6>>();
    factory->Register<Named<7>>();
    factory->Register<Named<8>>();
    factory->Register<Named<9>>();
    // Capitals come before "_", which comes before small letters. "Phys" precedes its extensions,
    // and "PhysBounce" precedes "Physics" because 'B' (0x42) is below 'i' (0x69). The last name
    // starts with byte 0xc3, so bytes must compare as unsigned: as a signed char it would be
    // negative and sort first.
    EXPECT_EQ(PrototypeNames(),
              (Strings{"B", "B", "Ba", "Phys", "PhysBounce", "Physics", "_", "a", "ab", "b", "\xc3\xa9"}));
    // Equal names keep their registration order, and Create clones the first.
    EXPECT_NE(dynamic_cast<Named<1>*>(factory->GetPrototypes()[0]), nullptr);
    // Create hands ownership to the caller, hence the unique_ptr.
    std::unique_ptr<Component> made(factory->Create("B"));
    EXPECT_NE(dynamic_cast<Named<1>*>(made.get()), nullptr);
}

TEST_F(ComponentFactoryTest, TheEngineClassesJoinByName)
{
    ComponentFactory* factory = ComponentFactory::GetInstance();
    // These two are registered before Load, so Load has to insert the engine's classes around them
    // rather than append its own block.
    factory->Register<Recorder>();
    factory->Register<Named<3>>();
    factory->Load();
    const Strings names = PrototypeNames();
    // Gives the position of a name, or names.size() when it is absent. That is why the loop below
    // first checks each position against the size.
    const auto at = [&](const std::string& name) {
        return std::find(names.begin(), names.end(), name) - names.begin();
    };
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_LT(at("PhysBounce"), at("Physics"));
    EXPECT_LT(at("Physics"), at("Reactive"));
    EXPECT_LT(at("Reactive"), at("Recorder"));
    EXPECT_LT(at("Transform"), at("a"));
    for (const std::string name : {"Sprite", "Transform", "Physics", "PhysBounce", "CollisionColorChange", "Reactive"})
    {
        EXPECT_LT(at(name), static_cast<std::ptrdiff_t>(names.size())) << name;
        std::unique_ptr<Component> made(factory->Create(name));
        EXPECT_EQ(made->GetName(), name);
    }
}

TEST_F(ComponentFactoryTest, CreateMakesNewDetachedComponentsByExactName)
{
    ComponentFactory* factory = ComponentFactory::GetInstance();
    factory->Register<Probe>();
    std::unique_ptr<Component> first(factory->Create("Probe"));
    std::unique_ptr<Component> second(factory->Create("Probe"));
    EXPECT_NE(first.get(), second.get());
    EXPECT_NE(first->GetId(), second->GetId());
    // The product must have an identifier of its own, not one copied from the prototype.
    EXPECT_NE(first->GetId(), factory->GetPrototypes()[0]->GetId());
    EXPECT_EQ(first->parent, nullptr);
    EXPECT_EQ(first->GetOwner(), nullptr);
    EXPECT_EQ(factory->GetPrototypes()[0]->parent, nullptr);

    // Wrong case, a trailing space and a mere prefix all count as unknown: only the exact name
    // matches.
    for (const char* name : {"probe", "Probe ", "", "Prob", "Nothing"})
    {
        LogCapture capture(3);
        const std::string message = std::string("Failed to create the componentPtr for \"") + name + "\".\n";
        EXPECT_EQ(ThrownText([&] { factory->Create(name); }), message);
        EXPECT_NE(capture.Text().find(message), std::string::npos);
    }
    // Five failed requests neither add nor remove a prototype.
    EXPECT_EQ(factory->GetPrototypes().size(), 1u);

    // The components made earlier belong to the test, so emptying the factory does not touch them.
    factory->Unload();
    EXPECT_TRUE(factory->GetPrototypes().empty());
    LogCapture capture(3);
    EXPECT_EQ(ThrownText([&] { factory->Create("Probe"); }), "Failed to create the componentPtr for \"Probe\".\n");
}

namespace
{
// A JSON value of the same shape and types with every leaf changed.
JsonValue Changed(const JsonValue& value, JsonAllocator& allocator)
{
    // The order of the checks matters: a small non-negative number is both Int and Uint, so the
    // Uint branch sees only values above the int range. Zero becomes 1 and 5 becomes 4, so a
    // non-negative number never turns negative, which an unsigned field could refuse. Strings are
    // copied into the allocator because the temporary dies at once. Null and objects reach the
    // last branch and are copied unchanged.
    JsonValue changed;
    if (value.IsBool())
        changed.SetBool(!value.GetBool());
    else if (value.IsInt())
        changed.SetInt(value.GetInt() == 0 ? 1 : value.GetInt() - 1);
    else if (value.IsUint())
        changed.SetUint(value.GetUint() + 1);
    else if (value.IsNumber())
        changed.SetDouble(value.GetDouble() + 0.5);
    else if (value.IsString())
        changed.SetString((std::string(value.GetString(), value.GetStringLength()) + "~").c_str(), allocator);
    else if (value.IsArray())
    {
        // Elements are changed one by one, so [1, 2] becomes [0, 1] and the length stays the same.
        changed.SetArray();
        for (const JsonValue& element : value.GetArray())
            changed.PushBack(Changed(element, allocator), allocator);
    }
    else
        changed.CopyFrom(value, allocator);
    return changed;
}
} // namespace

// Every registered class, the engine's and the game's: a clone is a new object of the
// same class and name whose fields write what the prototype's write, registered on
// the clone's own members, so changing one leaves the other alone.
TEST_F(ComponentFactoryTest, EveryPrototypeClonesIntoAnIndependentCopy)
{
    ComponentFactory* factory = ComponentFactory::GetInstance();
    factory->Load();
    RegisterGameComponents();
    factory->Register<Recorder>();
    factory->Register<Probe>();
    factory->Register<SubProbe>();
    LogCapture capture(3);
    // Stops here if registration brought too little, since the loop below would pass on an empty
    // list without checking anything.
    ASSERT_GE(factory->GetPrototypes().size(), 8u);
    for (Component* prototype : factory->GetPrototypes())
    {
        const std::string name = prototype->GetName();
        std::unique_ptr<Component> clone(prototype->Clone());
        ASSERT_NE(clone, nullptr) << name;
        // typeid of the dereferenced pointers gives the real classes. A subclass that forgot to
        // override Clone would come back as its base and fail here.
        EXPECT_EQ(typeid(*clone), typeid(*prototype)) << name;
        EXPECT_EQ(clone->GetName(), name);
        EXPECT_NE(clone->GetId(), prototype->GetId()) << name;
        EXPECT_EQ(clone->parent, nullptr) << name;
        // An ASSERT, because the loop below uses one index for both lists.
        ASSERT_EQ(clone->fields.size(), prototype->fields.size()) << name;
        for (std::size_t i = 0; i < clone->fields.size(); ++i)
        {
            // A field object shared with the prototype would write into the prototype's members
            // when the clone is read.
            EXPECT_NE(clone->fields[i], prototype->fields[i]) << name;
            EXPECT_EQ(clone->fields[i]->name, prototype->fields[i]->name) << name;
        }

        // This snapshot of the prototype serves three comparisons: with the fresh clone, with the
        // prototype after the changes, and with the changed clone.
        JsonDocument original;
        original.SetObject();
        prototype->Serialize(original, original.GetAllocator());
        JsonDocument copied;
        copied.SetObject();
        clone->Serialize(copied, copied.GetAllocator());
        EXPECT_TRUE(original == copied) << name;

        // Change every field of the clone that takes a changed value (an enumeration
        // takes no made-up name) and see the prototype unchanged.
        std::size_t changedFields = 0;
        for (SerializeField* field : clone->fields)
        {
            const JsonValue& current = original[field->name.c_str()];
            // Owns the memory of any string in the changed value, so it is declared first and
            // outlives it.
            JsonDocument holder;
            JsonValue value = Changed(current, holder.GetAllocator());
            try
            {
                // A field that refuses the value throws and is not counted, and the loop goes on
                // with the next one.
                field->Read(value);
                ++changedFields;
            }
            catch (const std::exception&)
            {}
        }
        JsonDocument after;
        after.SetObject();
        prototype->Serialize(after, after.GetAllocator());
        EXPECT_TRUE(original == after) << name;
        // If no field took its value the clone still equals the snapshot. Otherwise it must
        // differ, which proves that the changes arrived and that the unchanged prototype above
        // means something.
        if (changedFields > 0)
        {
            JsonDocument cloneAfter;
            cloneAfter.SetObject();
            clone->Serialize(cloneAfter, cloneAfter.GetAllocator());
            EXPECT_FALSE(original == cloneAfter) << name;
        }
    }
}
