#include "ScreenFixture.h"

#include "ButtonFeedback.h"
#include "HighlightObjectsOnEvent.h"
#include "Sprite.h"

#include <cmath>

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{
// Hears the animation events sent to one object, as "Play <name>" and "Stop <name>".
struct AnimationLog : HalvernObject
{
    explicit AnimationLog(HalvernObject* target) : HalvernObject("AnimationLog")
    {
        EventSystem::Connect(target, this, "PlayAnimation", &AnimationLog::OnPlay);
        EventSystem::Connect(target, this, "StopAnimation", &AnimationLog::OnStop);
    }
    void OnPlay(const PlayAnimationEvent* event) { heard.push_back("Play " + event->animation); }
    void OnStop(const StopAnimationEvent* event) { heard.push_back("Stop " + event->animation); }

    Strings heard;
};

class Feedback : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        space = MakeSpace("Menu");
        feedback = new ButtonFeedback();
        button = Button(space, "Play", {0.0f, 0.0f}, feedback);
        sprite = new Sprite();
        sprite->tint = glm::vec4(1.0f, 0.9f, 0.8f, 1.0f);
        button->AddComponent(sprite);
        Away();
        Frame();
    }

    void On() { PointAt(PixelOf(space, {0.2f, 0.1f}).x, PixelOf(space, {0.2f, 0.1f}).y); }
    void Away() { PointAt(PixelOf(space, {4.0f, 2.5f}).x, PixelOf(space, {4.0f, 2.5f}).y); }
    glm::vec2 Scale() const { return button->GetComponent<Transform>()->scale; }

    Space* space = nullptr;
    GameObject* button = nullptr;
    ButtonFeedback* feedback = nullptr;
    Sprite* sprite = nullptr;
};
} // namespace

// Hovered, the look moves a fifth of the way to grey each frame, whatever the frame
// time, and keeps its size.
TEST_F(Feedback, HoverBlendsToItsTintAtItsRateEachFrame)
{
    const glm::vec4 base = sprite->tint;
    EXPECT_FALSE(feedback->animating) << "nothing animates before the first entry";
    On();
    for (int frame = 1; frame <= 6; ++frame)
    {
        Frame(frame % 2 ? 1.0f / 60.0f : 0.5f);
        const float left = std::pow(0.8f, static_cast<float>(frame));
        const glm::vec4 expected =
            glm::vec4(0.6f, 0.6f, 0.6f, 1.0f) + (base - glm::vec4(0.6f, 0.6f, 0.6f, 1.0f)) * left;
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(sprite->tint[i], expected[i], 1e-5f) << "frame " << frame << " component " << i;
        EXPECT_EQ(Scale(), glm::vec2(2.0f, 1.0f));
    }
}

// A left press blends to dark red at 110 % by 40 % a frame; once released and
// arrived the button is hovered again and goes back to grey.
TEST_F(Feedback, ALeftPressBlendsToTheClickLookAndBackToHoverAfterRelease)
{
    On();
    Frame();
    Press(0);
    EXPECT_EQ(feedback->state, ButtonFeedback::Click);
    const glm::vec4 before = sprite->tint;
    const glm::vec2 scaleBefore = Scale();
    Frame();
    EXPECT_NEAR(sprite->tint.r, 0.5f * 0.4f + before.r * 0.6f, 1e-5f);
    EXPECT_NEAR(sprite->tint.g, before.g * 0.6f, 1e-5f);
    EXPECT_NEAR(Scale().x, 2.2f * 0.4f + scaleBefore.x * 0.6f, 1e-5f);
    // Held: it arrives and stays at the click look.
    for (int frame = 0; frame < 40; ++frame)
        Frame();
    EXPECT_EQ(feedback->state, ButtonFeedback::Click);
    EXPECT_NEAR(Scale().x, 2.2f, 1e-3f);
    EXPECT_NEAR(Scale().y, 1.1f, 1e-3f);
    Release(0);
    for (int frame = 0; frame < 3; ++frame)
        Frame();
    EXPECT_EQ(feedback->state, ButtonFeedback::Hover);
    EXPECT_FALSE(feedback->clicked);
    for (int frame = 0; frame < 60; ++frame)
        Frame();
    EXPECT_NEAR(sprite->tint.r, 0.6f, 1e-3f);
    EXPECT_NEAR(Scale().x, 2.0f, 1e-3f);
}

// Leaving blends back at the click rate, then the look is set exactly to the
// button's own and the blending stops.
TEST_F(Feedback, LeavingReturnsExactlyToTheButtonsOwnLook)
{
    const glm::vec4 base = sprite->tint;
    On();
    Frame();
    Press(0);
    Frame();
    Release(0);
    Away();
    Frame();
    EXPECT_EQ(feedback->state, ButtonFeedback::Rest);
    const glm::vec4 left = sprite->tint;
    Frame();
    EXPECT_NEAR(sprite->tint.g, base.g * 0.4f + left.g * 0.6f, 1e-5f);
    for (int frame = 0; frame < 60 && feedback->animating; ++frame)
        Frame();
    EXPECT_FALSE(feedback->animating);
    EXPECT_EQ(sprite->tint, base);
    EXPECT_EQ(Scale(), glm::vec2(2.0f, 1.0f));
}

// A press released away from the button is dropped: coming back shows the hover
// look, not the click look. A right press changes nothing.
TEST_F(Feedback, APressReleasedElsewhereClearsAndARightPressIsIgnored)
{
    On();
    Frame();
    Press(1);
    Frame();
    EXPECT_EQ(feedback->state, ButtonFeedback::Hover);
    EXPECT_FALSE(feedback->clicked);
    Release(1);
    Frame();

    Press(0);
    Frame();
    Away();
    Frame();
    Release(0);
    Frame();
    Frame();
    EXPECT_FALSE(feedback->clicked);
    On();
    Frame();
    EXPECT_EQ(feedback->state, ButtonFeedback::Hover);
}

// The start and stop events reach only the named objects that exist, whether they
// are sent to the highlighter's object or to its space.
TEST_F(Feedback, HighlightsReachOnlyTheNamedObjectsThatExist)
{
    auto* highlighter = new GameObject("Tutor");
    auto* highlight = new HighlightObjectsOnEvent();
    highlight->startHighlight = "EnterStep";
    highlight->stopHighlight = "ExitStep";
    highlight->affectedObjects = {"Nowhere", "ManaOrb"};
    highlight->highlightAnimation = "Glow";
    highlighter->AddComponent(highlight);
    space->AddObject(highlighter);
    auto* orb = new GameObject("ManaOrb");
    auto* other = new GameObject("Deck");
    space->AddObject(orb);
    space->AddObject(other);
    Frame();
    AnimationLog atOrb(orb), atOther(other);

    for (HalvernObject* target : {static_cast<HalvernObject*>(highlighter), static_cast<HalvernObject*>(space)})
    {
        EventSystem::Send(target, new NamedEvent("EnterStep"));
        EventSystem::Send(target, new NamedEvent("ExitStep"));
    }
    EXPECT_EQ(atOrb.heard, (Strings{"Play Glow", "Stop Glow", "Play Glow", "Stop Glow"}));
    EXPECT_TRUE(atOther.heard.empty());
}
