/*
 * Checks event records as plain values and the hash of the key they are filed under, without
 * sending anything. The record tests build an event, then compare its name and payload, also after
 * a copy is changed. The key tests pin exact 64-bit results, so a change of hash or byte order
 * shows at once.
 */
#include "Event.h"
#include "EventKey.h"
#include "Skeleton.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Halvern;

TEST(EventRecords, FourTypesNameThemselvesAndCopyTheirPayload)
{
    std::vector<std::string> names = {"Card", "Unit"};
    LoadArchetypesEvent load(names);
    // Grows the source after construction; a record that only referred to it would now list three
    // archetypes.
    names.push_back("Boss");
    EXPECT_EQ(load.name, "LoadArchetypes");
    EXPECT_EQ(load.archetypes, (std::vector<std::string>{"Card", "Unit"}));

    ChangeVolumeEvent volume("bus:/Master Bus/Music", 0.25f);
    EXPECT_EQ(volume.name, "ChangeVolumeEvent");
    EXPECT_EQ(volume.bus, "bus:/Master Bus/Music");
    EXPECT_EQ(volume.volume, 0.25f);

    EXPECT_EQ(PlayAnimationEvent("Hit").name, "PlayAnimation");
    EXPECT_EQ(PlayAnimationEvent("Hit").animation, "Hit");
    EXPECT_EQ(StopAnimationEvent("Hit").name, "StopAnimation");
}

TEST(EventRecords, CopiesCarryNameAndPayloadAndMayBeRenamed)
{
    // As the space manager relays a click to the spaces.
    const MouseButtonEvent press("MouseButtonPressed", glm::vec2(3.5f, -2.0f), 1);
    // The copy must own its name: the suffix added below may not reach the const original.
    MouseButtonEvent relay(press);
    relay.name += "FromManager";
    EXPECT_EQ(relay.name, "MouseButtonPressedFromManager");
    EXPECT_EQ(relay.position, glm::vec2(3.5f, -2.0f));
    EXPECT_EQ(relay.button, 1);
    EXPECT_EQ(press.name, "MouseButtonPressed");

    const EffectQueryEvent line("ReturnEffectData", "Striker", "Attacks first.", "");
    const EffectQueryEvent copy = line;
    EXPECT_EQ(copy.effectName, "Striker");
    EXPECT_EQ(copy.description, "Attacks first.");
    EXPECT_EQ(copy.iconPath, "");

    const Skeleton::AnimStateUpdate ended("AnimStateUpdate", "Idle", 1);
    EXPECT_EQ(ended.animation, "Idle");
    EXPECT_EQ(ended.state, 1);
}

TEST(EventKeyHash, IsFnv1aOfTheNameXorFnv1aOfTheTypeHashLowestByteFirst)
{
    // The second argument is the byte count, so 0 reads nothing and returns the offset basis
    // unchanged.
    EXPECT_EQ(EventKeyHash::Fnv1a("", 0), 0xcbf29ce484222325ull);
    EXPECT_EQ(EventKeyHash::Fnv1a("a", 1), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(EventKeyHash::Fnv1a("foobar", 6), 0x85944171f73967e8ull);

    const EventKeyHash hash;
    // The empty name hashes to the offset basis before the combination.
    EXPECT_EQ(hash(EventKey{"", 0}), 0xcbf29ce484222325ull ^ 0xa8c7f832281a39c5ull);
    // Eight different bytes make the order visible: 08 goes in first and 01 last.
    EXPECT_EQ(hash(EventKey{"PickedUpCard", 0x0102030405060708ull}), 0xfdaccac992fabce7ull);

    EXPECT_EQ((EventKey{"PickedUpCard", 7}), (EventKey{"PickedUpCard", 7}));
    // Both parts must match; the type hash alone separates these two keys.
    EXPECT_NE((EventKey{"PickedUpCard", 7}), (EventKey{"PickedUpCard", 8}));
    EXPECT_NE((EventKey{"PickedUpCard", 7}), (EventKey{"pickedUpCard", 7}));
}
