/*
 * Feeds hand-written skeleton exports to the Spine JSON reader and checks the exact error texts,
 * the warning, and the skins, slots and colours that come out. The string builders below put an
 * export together in single quotes, and Json turns the result into real JSON. Text that should
 * fail goes through ErrorOf, which uses a new reader for each call, and text that should load
 * mostly goes through Data, whose skeletons the fixture frees. Tests that look at the reader's own
 * state, or read from a file, create the reader themselves and must dispose both it and the data
 * they get.
 */
#include "SpineFixture.h"

#include <cstring>

using namespace Halvern::Testing;

namespace
{

using Reader = SpineTest;

// Completes a skeleton around the given members: two bones, a slot with a region, and an animation.
std::string Skeleton(const std::string& bones, const std::string& slots, const std::string& skins,
                     const std::string& animations = "{}")
{
    // The first three arguments are array elements without their brackets, so an empty string
    // gives an empty array, while animations must be a complete object. The event "beat" is
    // declared in each export built here, so an event key with another name fails its lookup.
    return Json("{ 'bones': [" + bones + "], 'slots': [" + slots + "], 'skins': [" + skins +
                "], 'events': { 'beat': {} }, 'animations': " + animations + " }");
}

// The order matters: "root" is bone 0 and "arm" is bone 1, and the count of two appears in the
// message about a bone index out of range.
const std::string bones = "{ 'name': 'root' }, { 'name': 'arm', 'parent': 'root' }";
// Slot "s" is at place 0 and shows "r" in the setup pose; slot "t" is at place 1 and starts empty.
const std::string slots = "{ 'name': 's', 'bone': 'arm', 'attachment': 'r' }, { 'name': 't', 'bone': 'root' }";
// The attachment gives no type and is read as a region. It has no path either, so with an atlas it
// is looked up under its own name, "r".
const std::string skins = "{ 'name': 'default', 'attachments': { 's': { 'r': { 'width': 1, 'height': 1 } } } }";

// Puts a mesh "m" on slot "s" of the default skin. If there are as many vertex values as uv
// values, they are plain x, y pairs. Otherwise each vertex is a bone count followed by index, x, y
// and weight for each bone. With the uvs "0, 0", the vertices "1, 5, 1, 2, 1" are five values
// against two, so they mean one bone, index 5, position 1, 2 and weight 1.
std::string Mesh(const std::string& uvs, const std::string& vertices, const std::string& triangles)
{
    return "{ 'name': 'default', 'attachments': { 's': { 'm': { 'type': 'mesh', 'uvs': [" + uvs + "], 'vertices': [" +
           vertices + "], 'triangles': [" + triangles + "] } } } }";
}

// Names the one animation "a", which is the name the expected messages quote.
std::string Animation(const std::string& body)
{
    return "{ 'a': " + body + " }";
}

// Pairs exports with the complete message expected for them, so a change of wording, of the path
// to the item or of a number in the reader fails here. Text read from memory has "skeleton JSON"
// at the front, where a file would have its path.
TEST_F(Reader, BadExportsGiveNullAndAnErrorNamingTheItem)
{
    // A valid timeline on its own, so that in the row using it the unknown bone "leg" is the only
    // thing to complain about.
    const std::string key = "'rotate': [ { 'time': 0 }, { 'time': 1, 'angle': 1 } ]";
    struct Case
    {
        std::string json;
        // Compared as a whole, not searched for a part.
        std::string error;
    };
    // Lines and columns count from 1, and Json swaps one character for one, so they hold for the
    // text as typed: column 34 of the first row is the "]" after the trailing comma. In the draw
    // order row, slot "s" moves from place 0 by 2, but two slots leave 1 as the last place. In the
    // deform row, two values from offset 3 would end at 5, past the 4 values of a mesh with two
    // plain vertices.
    const Case cases[] = {
        {Json("{ 'bones': [ { 'name': 'root' }, ] }"),
         "skeleton JSON: JSON syntax error at line 1, column 34: Invalid value."},
        {Json("{\n 'bones': [ 1, ]\n}"), "skeleton JSON: JSON syntax error at line 2, column 16: Invalid value."},
        {Json("[ 1 ]"), "skeleton JSON: the skeleton file holds no JSON object"},
        {Skeleton("{ 'name': 'root' }, { 'name': 'arm', 'parent': 'torso' }", slots, skins),
         "skeleton JSON: bone \"arm\": parent bone \"torso\" not found"},
        {Skeleton(bones + ", { 'name': 'arm' }", slots, skins),
         "skeleton JSON: bone \"arm\": a second bone of that name"},
        {Skeleton(bones, "{ 'name': 's', 'bone': 'hand' }", skins),
         "skeleton JSON: slot \"s\": bone \"hand\" not found"},
        {Skeleton("{ 'name': 'root', 'transform': 'sideways' }", "", ""),
         "skeleton JSON: bone \"root\": \"transform\" \"sideways\" is not known"},
        {Skeleton(bones, "{ 'name': 's', 'bone': 'arm', 'color': 'red' }", ""),
         "skeleton JSON: slot \"s\": \"color\" is not a colour RRGGBBAA"},
        {Skeleton(bones, "{ 'name': 's', 'bone': 'arm', 'blend': 'glow' }", ""),
         "skeleton JSON: slot \"s\": \"blend\" \"glow\" is not known"},
        {Skeleton(bones, slots, "{ 'name': 'default', 'attachments': { 'q': {} } }"),
         "skeleton JSON: skin \"default\": slot \"q\" not found"},
        {Skeleton(bones, slots, "{ 'name': 'default', 'attachments': { 's': { 'r': { 'type': 'sprite' } } } }"),
         "skeleton JSON: skin \"default\", slot \"s\", attachment \"r\": attachment type \"sprite\" is not known"},
        {Skeleton(bones, slots, Mesh("0, 0, 1", "0, 0, 1", "")),
         "skeleton JSON: skin \"default\", slot \"s\", attachment \"m\": an odd uv count (3)"},
        {Skeleton(bones, slots, Mesh("0, 0, 1, 0", "1, 0, 1, 2, 1", "")),
         "skeleton JSON: skin \"default\", slot \"s\", attachment \"m\": uv count 4 does not match the 1 vertices "
         "given"},
        {Skeleton(bones, slots, Mesh("0, 0", "1, 5, 1, 2, 1", "")),
         "skeleton JSON: skin \"default\", slot \"s\", attachment \"m\": bone index 5 is out of range (2 bones)"},
        {Skeleton(bones, slots, Mesh("0, 0", "1, -1, 1, 2, 1", "")),
         "skeleton JSON: skin \"default\", slot \"s\", attachment \"m\": bone index -1 is out of range"},
        {Skeleton(bones, slots, Mesh("0, 0", "1, 0.5, 1, 2, 1", "")),
         "skeleton JSON: skin \"default\", slot \"s\", attachment \"m\": bone index 0.500000 is not a whole number"},
        {Skeleton(bones, slots, Mesh("0, 0, 1, 0, 0, 1", "0, 0, 1, 0, 0, 1", "0, 1, 3")),
         "skeleton JSON: skin \"default\", slot \"s\", attachment \"m\": triangle index 3 is out of range (3 "
         "vertices)"},
        {Skeleton(bones, slots,
                  "{ 'name': 'default', 'attachments': { 's': { 'm': { 'type': 'mesh', 'uvs': [ 0, 0 ], "
                  "'vertices': [ 0, 0 ], 'triangles': [], 'hull': 2 } } } }"),
         "skeleton JSON: skin \"default\", slot \"s\", attachment \"m\": a hull of 2 vertices is out of range (1 "
         "vertices)"},
        {Skeleton(bones, slots, Mesh("0, 0, 1, 0, 0, 1", "0, 0, 1, 0, 0, 'x'", "0, 1, 2")),
         "skeleton JSON: skin \"default\", slot \"s\", attachment \"m\": \"vertices\" holds something that is not a "
         "number"},
        {Skeleton(bones, slots,
                  "{ 'name': 'default', 'attachments': { 's': { 'l': { 'type': 'linkedmesh', 'parent': 'none' } } } }"),
         "skeleton JSON: skin \"default\", slot \"s\", attachment \"l\": parent mesh \"none\" not found"},
        {Skeleton(bones, slots, skins, Animation("{ 'bones': { 'arm': { 'rotate': [ { 'time': -1 } ] } } }")),
         "skeleton JSON: animation \"a\", bone \"arm\", rotate, key 0: a negative time"},
        {Skeleton(bones, slots, skins, Animation("{ 'bones': { 'arm': { 'rotate': [ { 'time': 'soon' } ] } } }")),
         "skeleton JSON: animation \"a\", bone \"arm\", rotate, key 0: \"time\" is not a number"},
        {Skeleton(bones, slots, skins, Animation("{ 'bones': { 'arm': { 'rotate': [ { 'angle': 'wide' } ] } } }")),
         "skeleton JSON: animation \"a\", bone \"arm\", rotate, key 0: \"angle\" is not a number"},
        {Skeleton(bones, slots, skins,
                  Animation("{ 'bones': { 'arm': { 'rotate': [ { 'time': 1 }, { 'time': 0.5 } ] } } }")),
         "skeleton JSON: animation \"a\", bone \"arm\", rotate, key 1: its time comes before the key ahead of it"},
        {Skeleton(bones, slots, skins, Animation("{ 'bones': { 'arm': { 'rotate': [ { 'curve': 'smooth' } ] } } }")),
         "skeleton JSON: animation \"a\", bone \"arm\", rotate, key 0: \"curve\" is neither \"stepped\", a number nor "
         "four numbers"},
        {Skeleton(bones, slots, skins, Animation("{ 'bones': { 'leg': { " + key + " } } }")),
         "skeleton JSON: animation \"a\": bone \"leg\" not found"},
        {Skeleton(bones, slots, skins, Animation("{ 'bones': { 'arm': { 'spin': [] } } }")),
         "skeleton JSON: animation \"a\", bone \"arm\", spin: not a bone timeline"},
        {Skeleton(bones, slots, skins, Animation("{ 'slots': { 'q': { 'color': [] } } }")),
         "skeleton JSON: animation \"a\": slot \"q\" not found"},
        {Skeleton(bones, slots, skins, Animation("{ 'events': [ { 'name': 'boom' } ] }")),
         "skeleton JSON: animation \"a\", events, key 0: event \"boom\" not found"},
        {Skeleton(bones, slots, skins,
                  Animation("{ 'drawOrder': [ { 'offsets': [ { 'slot': 's', 'offset': 2 } ] } ] }")),
         "skeleton JSON: animation \"a\", drawOrder, key 0: slot \"s\" cannot move to place 2"},
        {Skeleton(
             bones, slots, Mesh("0, 0, 1, 0", "0, 0, 1, 0", ""),
             Animation("{ 'deform': { 'default': { 's': { 'm': [ { 'offset': 3, 'vertices': [ 1, 1 ] } ] } } } }")),
         "skeleton JSON: animation \"a\", deform \"default\", slot \"s\", attachment \"m\", key 0: vertices from "
         "offset 3 "
         "run past the 4 values of the mesh"},
        {Skeleton(bones, slots, skins, Animation("{ 'ik': { 'reach': [] } }")),
         "skeleton JSON: animation \"a\", ik constraint \"reach\": not found"},
        {Json("{ 'bones': [ { 'name': 'root' } ], 'ik': [ { 'name': 'k', 'bones': [ 'root' ], 'target': 'hand' } ] }"),
         "skeleton JSON: ik constraint \"k\": bone \"hand\" not found"},
    };
    // A failed row prints its JSON, which is what identifies it, and the loop goes on to the
    // remaining rows.
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf(c.json), c.error) << c.json;
}

// Nesting is refused at its limit, whatever the file holds, before it could exhaust the stack.
TEST_F(Reader, NestingPastTheLimitIsRefused)
{
    // Adds the brackets to an object that is already open, so the depth is one more than levels.
    // The member "x" means nothing to the reader, and the 999 case shows that such a member is no
    // error by itself, so only the depth can cause a refusal.
    const auto nested = [](int levels) {
        return Json("{ 'bones': [ { 'name': 'root' } ], 'x': ") + std::string(levels, '[') + std::string(levels, ']') +
               "}";
    };
    // Kept without a prefix because the same words follow "skeleton JSON: " for text and the path
    // for a file.
    const std::string refused = "the JSON nests more than 1000 levels deep";
    // The root object and its "x" arrays: 1000 levels are read, 1001 are not.
    EXPECT_EQ(ErrorOf(nested(999)), "");
    EXPECT_EQ(ErrorOf(nested(1000)), "skeleton JSON: " + refused);
    // Far past the limit: a parser that went all the way down before checking could run out of
    // stack here.
    EXPECT_EQ(ErrorOf(nested(50000)), "skeleton JSON: " + refused);

    spSkeletonJson* reader = spSkeletonJson_create(nullptr);
    // None of these brackets is closed, so the text is broken JSON as well. The depth is still
    // what gets reported, because the limit is met long before the end of the text.
    const std::string deep = Write("deep.json", std::string(1000000, '['));
    EXPECT_EQ(spSkeletonJson_readSkeletonDataFile(reader, deep.c_str()), nullptr);
    // The message belongs to the reader, so it has to be compared before the reader is disposed.
    EXPECT_EQ(std::string(reader->error), deep + ": " + refused);
    spSkeletonJson_dispose(reader);
}

// With an atlas, each region attachment has to be found in it by name. The tests that pass no
// atlas load the same region without such a lookup.
TEST_F(Reader, ARegionMissingFromTheAtlasIsAnError)
{
    // One page with one region, "other", so neither of the names looked up below can be found.
    const char* text = "page.png\nsize: 4,4\nother\n  xy: 0, 0\n  size: 4, 4\n";
    spAtlas* atlas = spAtlas_create(text, static_cast<int>(std::strlen(text)), "", nullptr);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(ErrorOf(Skeleton(bones, slots, skins), atlas),
              "skeleton JSON: skin \"default\", slot \"s\", attachment \"r\": Region not found: r");
    // A path replaces the attachment's name in the lookup: the message still places the error at
    // attachment "r", but the region it misses is "ship/hull".
    std::string withPath =
        Skeleton(bones, slots, "{ 'name': 'default', 'attachments': { 's': { 'r': { 'path': 'ship/hull' } } } }");
    EXPECT_EQ(ErrorOf(withPath, atlas),
              "skeleton JSON: skin \"default\", slot \"s\", attachment \"r\": Region not found: ship/hull");
    // ErrorOf disposes its reader and data but leaves the atlas to the caller, so it goes here,
    // after the last read that uses it.
    spAtlas_dispose(atlas);
}

// One reader takes a good, a bad and a missing file in turn, so each later message must also
// replace the one before it.
TEST_F(Reader, FilesAreReadThroughTheHookAndNamedInTheirErrors)
{
    spSkeletonJson* reader = spSkeletonJson_create(nullptr);
    std::string good = Write("good.json", Skeleton(bones, slots, skins));
    spSkeletonData* data = spSkeletonJson_readSkeletonDataFile(reader, good.c_str());
    ASSERT_NE(data, nullptr) << reader->error;
    EXPECT_EQ(reader->error, nullptr);
    // SetUp resets the count and Write does not go through the hook, so the one read counted is
    // the reader's own.
    EXPECT_EQ(SpineHooks::Get().filesRead, 1);
    // This data did not come from Data, so TearDown does not know of it and it must be freed here.
    spSkeletonData_dispose(data);

    std::string bad =
        Write("bad.json", Skeleton("{ 'name': 'root' }, { 'name': 'arm', 'parent': 'torso' }", slots, skins));
    EXPECT_EQ(spSkeletonJson_readSkeletonDataFile(reader, bad.c_str()), nullptr);
    // The file's path stands where text from memory has "skeleton JSON"; the rest of the message
    // is the same.
    EXPECT_EQ(std::string(reader->error), bad + ": bone \"arm\": parent bone \"torso\" not found");

    // The folder is new for each test, so a name that was not written cannot exist in it.
    std::string missing = folder + "/missing.json";
    EXPECT_EQ(spSkeletonJson_readSkeletonDataFile(reader, missing.c_str()), nullptr);
    EXPECT_EQ(std::string(reader->error), missing + ": the file cannot be read");
    spSkeletonJson_dispose(reader);
}

// A read can succeed and still leave a warning. The export mixes supported items with others that
// are skipped, and some of the skipped ones are incomplete: the constraint "lean" has only a name,
// yet it does not make the read fail.
TEST_F(Reader, WhatTheRuntimeDoesNotApplyIsReadPastAndNamedOnceInTheWarning)
{
    spSkeletonJson* reader = spSkeletonJson_create(nullptr);
    // Json replaces each single quote in the text, so none of the values here may contain an
    // apostrophe.
    std::string json = Json(R"({
        'skeleton': { 'spine': '4.0.31' },
        'bones': [ { 'name': 'root' } ],
        'slots': [ { 'name': 's', 'bone': 'root', 'attachment': 'box' } ],
        'transform': [ { 'name': 'follow', 'bones': [ 'root' ], 'target': 'root' }, { 'name': 'lean' } ],
        'path': [ { 'name': 'rail' } ],
        'ik': [ { 'name': 'reach', 'bones': [ 'root' ], 'target': 'root', 'stretch': true } ],
        'skins': [ { 'name': 'default', 'attachments': { 's': {
            'box': { 'type': 'boundingbox', 'vertexCount': 1, 'vertices': [ 0, 0 ] },
            'box2': { 'type': 'boundingbox', 'vertices': [ 0, 0 ] },
            'muzzle': { 'type': 'point', 'x': 1 },
            'clip': { 'type': 'clipping', 'end': 's' },
            'curve': { 'type': 'path', 'vertices': [] },
            'r': { 'width': 1, 'height': 1 }
        } } } ],
        'animations': { 'a': { 'transform': { 'follow': [ { 'time': 0 } ] }, 'bones': { 'root': { 'rotate': [ { 'time': 1 } ] } },
            'deform': { 'default': { 's': {
                'curve': [ { 'time': 0 }, { 'time': 2, 'offset': 2, 'vertices': [ 1, 1 ] } ],
                'box': [ { 'time': 3, 'vertices': [ 1, 1 ] } ], 'clip': [ { 'time': 0 } ], 'muzzle': [ { 'time': 0 } ]
            } } } } }
    })");
    spSkeletonData* data = spSkeletonJson_readSkeletonData(reader, json.c_str());
    ASSERT_NE(data, nullptr) << reader->error;
    ASSERT_NE(reader->warning, nullptr);
    // The groups come in the reader's order, not the file's: ik is named before transform and path
    // although it stands after them in the export. Names of the same kind share one group, as
    // "box" and "box2" do.
    EXPECT_EQ(std::string(reader->warning),
              "skeleton JSON: read past what this runtime does not apply: made with Spine 4.0.31, not 3.8; ik "
              "compress, stretch and softness \"reach\"; transform constraints \"follow\", \"lean\"; path constraints "
              "\"rail\"; bounding-box attachments \"box\", "
              "\"box2\"; point attachments \"muzzle\"; clipping attachments \"clip\"; path attachments \"curve\"; "
              "transform constraint timelines \"follow\"");
    // The skipped attachments are simply not there, nor are their deform timelines; the rest reads as usual.
    spSkeleton* skeleton = spSkeleton_create(data);
    // The slot asks for "box" in its setup pose. As that attachment was skipped, the slot starts
    // empty instead of failing the read.
    EXPECT_EQ(skeleton->slots[0]->attachment, nullptr);
    EXPECT_NE(spSkeleton_getAttachmentForSlotIndex(skeleton, 0, "r"), nullptr);
    // The length comes from the rotate key at time 1. Had the deform keys at 2 and 3 been kept,
    // the animation would last 3.
    EXPECT_FLOAT_EQ(spSkeletonData_findAnimation(data, "a")->duration, 1);
    spSkeleton_dispose(skeleton);
    spSkeletonData_dispose(data);

    // The same reader now takes an export with nothing to skip, so a warning left over from the
    // read before would show up here.
    data = spSkeletonJson_readSkeletonData(reader, Skeleton(bones, slots, skins).c_str());
    EXPECT_EQ(reader->warning, nullptr);
    spSkeletonData_dispose(data);
    spSkeletonJson_dispose(reader);
}

// Both ways of writing skins must give the same two skins, so one set of checks runs on each and
// only the bone "cape" differs.
TEST_F(Reader, SkinsReadInTheArrayAndTheOlderObjectFormAndSwitch)
{
    const std::string attachments = "{ 's': { 'r': { 'width': 1, 'height': 1 } } }";
    // The widths 1, 5 and 7 are all different, so a width alone tells which skin and slot an
    // attachment came from. Only this skin has anything for slot "t".
    const std::string red = "{ 's': { 'r': { 'width': 5, 'height': 5 } }, 't': { 'r': { 'width': 7, 'height': 7 } } }";
    const std::string forms[] = {
        Json("{ 'bones': [" + bones + ", { 'name': 'cape', 'parent': 'root', 'skin': true }], 'slots': [" + slots +
             "], 'skins': [ { 'name': 'default', 'attachments': " + attachments +
             " }, { 'name': 'red', 'bones': [ 'cape' ], 'attachments': " + red + " } ] }"),
        Json("{ 'bones': [" + bones + ", { 'name': 'cape', 'parent': 'root', 'skin': true }], 'slots': [" + slots +
             "], 'skins': { 'default': " + attachments + ", 'red': " + red + " } }"),
    };
    // Taken by reference because the later check on "cape" compares its address with that of the
    // first form; a copy would never match.
    for (const std::string& json : forms)
    {
        spSkeletonData* data = Data(json);
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(data->skinsCount, 2);
        ASSERT_NE(data->defaultSkin, nullptr);
        EXPECT_STREQ(data->defaultSkin->name, "default");
        spSkeleton* skeleton = spSkeleton_create(data);
        // Gives 0 when neither the current nor the default skin has "r" for the slot. The cast
        // holds because "r" is a region in both skins.
        auto width = [&](int slot) {
            auto* region =
                reinterpret_cast<spRegionAttachment*>(spSkeleton_getAttachmentForSlotIndex(skeleton, slot, "r"));
            return region ? region->width : 0.0f;
        };
        EXPECT_FLOAT_EQ(width(0), 1);
        EXPECT_FLOAT_EQ(width(1), 0);
        // The bone is marked as needing a skin, so it stays inactive until a skin that lists it is
        // set.
        EXPECT_FALSE(spSkeleton_findBone(skeleton, "cape")->active);
        // An unknown skin name is reported through the result, 0.
        EXPECT_EQ(spSkeleton_setSkinByName(skeleton, "blue"), 0);
        ASSERT_EQ(spSkeleton_setSkinByName(skeleton, "red"), 1);
        EXPECT_FLOAT_EQ(width(0), 5); // the skin before the default skin
        EXPECT_FLOAT_EQ(width(1), 7);
        // Only the three-eight form lists the bones a skin needs.
        EXPECT_EQ(spSkeleton_findBone(skeleton, "cape")->active, &json == &forms[0]);
        EXPECT_EQ(spSkeleton_setAttachment(skeleton, "t", "r"), 1);
        // An unknown attachment name is refused with 0, while null in the next call is a valid
        // request to empty the slot and gives 1.
        EXPECT_EQ(spSkeleton_setAttachment(skeleton, "t", "nothing"), 0);
        EXPECT_EQ(spSkeleton_setAttachment(skeleton, "t", nullptr), 1);
        EXPECT_EQ(skeleton->slots[1]->attachment, nullptr);
        // Only the skeleton is freed here; the data stays in the fixture's list until TearDown.
        spSkeleton_dispose(skeleton);
    }
}

// Checks how hex colours and blend names are converted, and that optional members left out stay
// null.
TEST_F(Reader, SlotsKeepTheirColoursBlendModesAndSetupAttachments)
{
    spSkeletonData* data = Data(Json(R"({
        'bones': [ { 'name': 'root' } ],
        'slots': [
            { 'name': 'glow', 'bone': 'root', 'color': 'FF800040', 'dark': '102030', 'blend': 'additive', 'attachment': 'g' },
            { 'name': 'shade', 'bone': 'root', 'blend': 'multiply' },
            { 'name': 'screen', 'bone': 'root', 'blend': 'screen' }
        ]
    })"));
    ASSERT_NE(data, nullptr);
    const spSlotData* glow = data->slots[0];
    EXPECT_FLOAT_EQ(glow->color.r, 1);
    // Each pair of hex digits is one channel over 255: FF800040 gives red 255, green 0x80 = 128,
    // blue 0 and alpha 0x40 = 64.
    EXPECT_NEAR(glow->color.g, 128 / 255.0f, 1e-6f);
    EXPECT_NEAR(glow->color.a, 64 / 255.0f, 1e-6f);
    ASSERT_NE(glow->darkColor, nullptr);
    // The dark colour has no alpha digits; its last pair, 0x30, is blue 48.
    EXPECT_NEAR(glow->darkColor->b, 48 / 255.0f, 1e-6f);
    EXPECT_EQ(glow->blendMode, SP_BLEND_MODE_ADDITIVE);
    EXPECT_STREQ(glow->attachmentName, "g");
    // A slot without a dark colour has a null pointer, not black, so code that uses it must check
    // first.
    EXPECT_EQ(data->slots[1]->darkColor, nullptr);
    EXPECT_EQ(data->slots[1]->attachmentName, nullptr);
    EXPECT_EQ(data->slots[1]->blendMode, SP_BLEND_MODE_MULTIPLY);
    EXPECT_EQ(data->slots[2]->blendMode, SP_BLEND_MODE_SCREEN);
    // The lookup returns the entry of the slots array itself, not a copy.
    EXPECT_EQ(spSkeletonData_findSlot(data, "shade"), data->slots[1]);
}

} // namespace
