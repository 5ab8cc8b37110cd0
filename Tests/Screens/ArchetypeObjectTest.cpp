/*
 * Builds the "Built" game state in a space and checks how three of its objects relate to the
 * archetypes they name. "Play" and "Options" are compared value by value, while "Lost" names an
 * archetype that cannot be found and must be left out with a warning.
 */
#include "ScreenFixture.h"

#include "Capture.h"
#include "GamestateChanger.h"
#include "OnClickEvent.h"

using namespace Halvern;
using namespace Halvern::Testing;

using ArchetypeObject = ScreenTest;

// An object of a game state that names an archetype starts from the archetype's data;
// its own members replace the archetype's field by field.
TEST_F(ArchetypeObject, AnObjectBuiltOnAnArchetypeTakesItsDataWithItsOwnFieldsOver)
{
    // The capture has to exist before MakeSpace, because the text checked at the end is logged
    // while the state is being built.
    LogCapture capture(Logger::WARNING);
    Space* space = MakeSpace("MainSpace", "Built");

    GameObject* play = space->FindObject("Play");
    ASSERT_NE(play, nullptr);
    const Transform* at = play->GetComponent<Transform>();
    EXPECT_EQ(at->translation, glm::vec2(2.0f, 1.0f));
    EXPECT_EQ(at->scale, glm::vec2(3.0f, 0.6f)) << "kept from the archetype";
    EXPECT_FLOAT_EQ(at->zPos, -0.2f);
    const auto* relay = play->GetComponent<OnClickEvent>();
    ASSERT_NE(relay, nullptr);
    EXPECT_EQ(relay->eventName, "Go");
    EXPECT_EQ(relay->listenerName, "Board");
    // This asserts rather than expects, since the next line indexes the first child and an empty
    // list has none.
    ASSERT_EQ(play->GetChildren().size(), 1u);
    EXPECT_EQ(play->GetChildren()[0]->GetName(), "Glow");
    EXPECT_NE(play->GetComponent<Reactive>(), nullptr);

    GameObject* options = space->FindObject("Options");
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->GetComponent<Transform>()->translation, glm::vec2(0.0f, 0.0f));
    EXPECT_EQ(options->GetComponent<OnClickEvent>()->eventName, "Pressed");
    ASSERT_NE(options->GetComponent<GamestateChanger>(), nullptr);
    EXPECT_EQ(options->GetComponent<GamestateChanger>()->gamestateName, "Second");

    // An unknown archetype costs only the object that names it: "Play" and "Options" from the same
    // state were found above.
    EXPECT_EQ(space->FindObject("Lost"), nullptr);
    const std::string text = capture.Text();
    EXPECT_NE(text.find("\"Lost\" (there is no archetype \"Nowhere\" to build it on)"), std::string::npos) << text;
    EXPECT_EQ(text.find("Failed to find member"), std::string::npos) << "fields left out come from the archetype";
}
