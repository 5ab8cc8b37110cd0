/*
 * Holds the component factory to its contract for the classes registered in it: a name creates its
 * own class, clones keep their fields, names are exact and sorted, and an unknown name throws. The
 * factory is a shared singleton, so the fixture fills it before a test and empties it afterwards.
 * Written turns a component into JSON, which lets two components of a class unknown to the test be
 * compared field by field. RegisteredNames keeps the factory's own order, on which the order test
 * depends.
 */
#include "Capture.h"
#include "ChangedJson.h"
#include "ComponentFactory.h"
#include "DataFiles.h"
#include "FadeOnEvent.h"
#include "OnClickEvent.h"
#include "RegisterGameComponents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <typeinfo>

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{
using Strings = std::vector<std::string>;

// A snapshot of the component's serialized fields. The document must be made an object before
// members can be added, and its own allocator is passed so that the values live as long as the
// document returned.
JsonDocument Written(Component* component)
{
    JsonDocument document;
    document.SetObject();
    component->Serialize(document, document.GetAllocator());
    return document;
}

// The factory as the program has it once its loop starts; emptied again afterwards.
class Registration : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterGameComponents();
        factory->Load();
    }
    void TearDown() override { factory->Unload(); }

    ComponentFactory* factory = ComponentFactory::GetInstance();
};

Strings RegisteredNames()
{
    Strings names;
    for (const Component* prototype : ComponentFactory::GetInstance()->GetPrototypes())
        names.push_back(prototype->GetName());
    return names;
}
} // namespace

// Walks whatever is registered, the engine's classes and the game's, so every class
// added later is held to the same: made by its name, and cloned whole.
TEST_F(Registration, EveryNameCreatesItsClassAndAClonedCopyKeepsEveryField)
{
    LogCapture capture(4);
    for (const std::string& name : RegisteredNames())
    {
        std::unique_ptr<Component> made(factory->Create(name));
        ASSERT_NE(made, nullptr) << name;
        EXPECT_EQ(made->GetName(), name);
        // The search needs no check for the end, because the name was taken from this same list.
        const Component* prototype = *std::find_if(factory->GetPrototypes().begin(), factory->GetPrototypes().end(),
                                                   [&](const Component* p) { return p->GetName() == name; });
        // typeid on the dereferenced pointers compares run-time classes, so a base class created
        // under the right name would still fail.
        EXPECT_EQ(typeid(*made), typeid(*prototype)) << name;

        // Every field away from its default (an enumeration takes no made-up name),
        // so a clone that left one out would show the default.
        const JsonDocument defaults = Written(made.get());
        for (SerializeField* field : made->fields)
        {
            // Owns the memory of the changed value, so it has to outlive the Read call.
            JsonDocument holder;
            try
            {
                field->Read(Changed(defaults[field->name.c_str()], holder.GetAllocator()));
            }
            catch (const std::exception&)
            {}
        }
        // Taken from the component instead of assuming the intended values: a field that refused
        // its new value still has the default, and the clone must match that as well.
        const JsonDocument changed = Written(made.get());
        std::unique_ptr<Component> clone(made->Clone());
        EXPECT_EQ(typeid(*clone), typeid(*made)) << name;
        EXPECT_EQ(clone->GetName(), name);
        EXPECT_TRUE(Written(clone.get()) == changed) << name;
    }
}

TEST_F(Registration, NamesAreExactAndInByteOrder)
{
    const Strings names = RegisteredNames();
    // std::string compares by character code, so capitals sort before small letters.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    const auto clicks = std::find(names.begin(), names.end(), "OnClickChangeVolume");
    ASSERT_LE(clicks + 4, names.end());
    // Four neighbours with a shared beginning: "OnClickEvent" comes before "OnClickEventSystems"
    // because a prefix sorts first.
    EXPECT_EQ(Strings(clicks, clicks + 4),
              (Strings{"OnClickChangeVolume", "OnClickEvent", "OnClickEventSystems", "OnHoverEvent"}));

    // Not a prefix match.
    std::unique_ptr<Component> made(factory->Create("OnClickEvent"));
    // The name is also the beginning of "OnClickEventSystems", so a lookup by prefix could return
    // the wrong class.
    EXPECT_EQ(typeid(*made), typeid(OnClickEvent));
    // Each differs from a registered name only in the case of one letter.
    for (const char* wrong : {"onClickEvent", "OnclickEvent", "GameStateChanger"})
    {
        LogCapture capture(4);
        EXPECT_EQ(ThrownText([&] { factory->Create(wrong); }),
                  std::string("Failed to create the componentPtr for \"") + wrong + "\".\n");
    }
}

TEST_F(Registration, TheBattlefieldsFadeConstructorSetsItsEventsAndTime)
{
    // Built directly and attached to no object, hence the null sprite and owner below.
    FadeOnEvent fade("RevealColumn2", "HideColumn2", 0.25f);
    EXPECT_EQ(fade.GetName(), "FadeOnEvent");
    EXPECT_EQ(fade.fadeInEvent, "RevealColumn2");
    EXPECT_EQ(fade.fadeOutEvent, "HideColumn2");
    EXPECT_EQ(fade.fadeTime, 0.25f);
    EXPECT_TRUE(fade.startTransparent);
    EXPECT_FALSE(fade.fadingIn || fade.fadingOut);
    EXPECT_EQ(fade.sprite, nullptr);
    EXPECT_EQ(fade.GetOwner(), nullptr);
}
