/*
 * Checks the components the engine registers: Reactive on its own, then five types made through
 * the shared ComponentFactory. The Reactive cases follow one flag through JSON and through Clone,
 * keeping saved state apart from hover state. The factory case loads the factory, creates
 * components by name and then reads the prototype list for its order.
 */
#include "CollisionColorChange.h"
#include "ComponentFactory.h"
#include "Objects.h"
#include "PhysBounce.h"
#include "Physics.h"
#include "Reactive.h"

#include <gtest/gtest.h>
#include <memory>

using namespace Halvern;
using namespace Halvern::Testing;


TEST(Reactive, DoesNotBlockUnlessTheFileSaysSo)
{
    Reactive reactive;
    EXPECT_EQ(reactive.GetName(), "Reactive");
    EXPECT_FALSE(reactive.blocksEvents);
    EXPECT_EQ(reactive.hoverState, 0);
    ASSERT_EQ(reactive.fields.size(), 1u);
    EXPECT_EQ(reactive.fields[0]->name, "blocksEvents");
    // An empty object leaves the flag as it was, so a missing key means the default of false.
    reactive.Deserialize(ParseJson("{}"));
    EXPECT_FALSE(reactive.blocksEvents);
    reactive.Deserialize(ParseJson(R"({"blocksEvents": true})"));
    EXPECT_TRUE(reactive.blocksEvents);
}

TEST(Reactive, CloneStartsUnhovered)
{
    Reactive reactive;
    reactive.blocksEvents = true;
    reactive.hoverState = 1;
    std::unique_ptr<Component> copy(reactive.Clone());
    auto* clone = dynamic_cast<Reactive*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetName(), "Reactive");
    EXPECT_TRUE(clone->blocksEvents);
    EXPECT_EQ(clone->hoverState, 0);
    // Reading into the copy must reach the copy's own flag: if its field still referred to the
    // original's member, the original would turn false here.
    clone->Deserialize(ParseJson(R"({"blocksEvents": false})"));
    EXPECT_FALSE(clone->blocksEvents);
    EXPECT_TRUE(reactive.blocksEvents);
}

TEST(EngineComponents, TheFactoryMakesEachByItsName)
{
    ComponentFactory* factory = ComponentFactory::GetInstance();
    factory->Load();
    // The second argument is a null pointer that carries nothing but its static type; T is deduced
    // from it and the pointer is not dereferenced.
    const auto check = [&](const char* name, auto* typed) {
        using T = std::remove_pointer_t<decltype(typed)>;
        std::unique_ptr<Component> first(factory->Create(name));
        std::unique_ptr<Component> second(factory->Create(name));
        EXPECT_NE(dynamic_cast<T*>(first.get()), nullptr) << name;
        EXPECT_EQ(first->GetName(), name);
        EXPECT_NE(first.get(), second.get());
        EXPECT_NE(first->GetId(), second->GetId());
        EXPECT_EQ(first->parent, nullptr);
    };
    check("Transform", static_cast<Transform*>(nullptr));
    check("Physics", static_cast<Physics*>(nullptr));
    check("PhysBounce", static_cast<PhysBounce*>(nullptr));
    check("CollisionColorChange", static_cast<CollisionColorChange*>(nullptr));
    check("Reactive", static_cast<Reactive*>(nullptr));

    // Byte order: upper case before lower case.
    std::vector<std::string> names;
    for (const Component* prototype : factory->GetPrototypes())
        names.push_back(prototype->GetName());
    const auto at = [&](const char* name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
    // The names part at the fifth character, where 'B' (0x42) sorts before 'i' (0x69).
    EXPECT_LT(at("PhysBounce"), at("Physics"));
    EXPECT_LT(at("CollisionColorChange"), at("PhysBounce"));
    EXPECT_LT(at("Reactive"), at("Transform"));
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
}
