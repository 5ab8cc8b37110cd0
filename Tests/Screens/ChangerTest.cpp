/*
 * Clicks the fixture's menu buttons and follows the resulting fades through the Transitioner's
 * list, the space's tint and the manager's list of spaces. The click helper spends frames of its
 * own, and Run then lets time pass until a fade should be halfway or over. Checks made between two
 * runs pin down when the old objects or the closing space disappear.
 */
#include "ScreenFixture.h"

#include "GamestateChanger.h"

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{
// The fixture's "Menu": "Play" at (-2, 0) fades the main space over to "Second",
// "Options" at (2, 0) opens "Overlay" on top, whose "Close" at (0, -1) closes it.
class Changer : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        main = MakeSpace("MainSpace", "Menu");
        Frame();
    }

    // Pointing, pressing and releasing are each followed by a frame, so a click takes three
    // frames, about 0.05 s, which counts toward any fade it starts.
    void ClickAt(glm::vec2 at)
    {
        PointAt(at.x, at.y);
        Frame();
        Press();
        Frame();
        Release();
        Frame();
    }

    // Frames until the seconds have passed.
    void Run(float seconds)
    {
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f)
            Frame();
    }

    // The comparison is exact, so a fade has to end on the value itself and with full alpha, not
    // merely near it.
    static bool Is(glm::vec4 tint, float value) { return tint == glm::vec4(value, value, value, 1.0f); }

    Space* main = nullptr;
};
} // namespace

TEST_F(Changer, APlainChangerFadesTheMainSpaceOverToItsGameState)
{
    ASSERT_NE(main->FindObject("Play"), nullptr);
    ClickAt({-2.0f, 0.0f});
    ASSERT_EQ(Transitioner::GetInstance()->GetTransitions().size(), 1u);
    const Transitioner::Transition& fade = Transitioner::GetInstance()->GetTransitions()[0];
    EXPECT_EQ(fade.type, Transitioner::ChangeGameState);
    EXPECT_EQ(fade.spaceId, main->GetId());
    EXPECT_EQ(fade.nextState, "Second");
    EXPECT_FLOAT_EQ(fade.rate, 2.0f);

    // At a rate of 2.0 the fade to black takes 1 / 2.0 = 0.5 s, so 0.3 s falls before the swap of
    // states. The 0.9 s that follow make 1.2 s, past the full second of fading out and in.
    Run(0.3f);
    EXPECT_NE(main->FindObject("Play"), nullptr) << "still fading out";
    Run(0.9f);
    EXPECT_EQ(main->FindObject("Play"), nullptr);
    EXPECT_NE(main->FindObject("Board"), nullptr);
    EXPECT_TRUE(Is(main->tint, 1.0f));
    EXPECT_EQ(manager->GetSpaces().size(), 1u);
}

TEST_F(Changer, ANewSpaceChangerOpensItsStateOnTopFadingInAndItsCloseButtonDestroysIt)
{
    ClickAt({2.0f, 0.0f});
    Space* overlay = manager->FindSpace("OverlaySpace");
    ASSERT_NE(overlay, nullptr);
    // The front of the list is the topmost space.
    EXPECT_EQ(manager->GetSpaces().front(), overlay);
    EXPECT_NE(overlay->FindObject("Close"), nullptr) << "its first state is the named one";
    EXPECT_NE(main->FindObject("Options"), nullptr) << "the main space stays as it was";
    EXPECT_TRUE(overlay->blocksInput);

    // From black to white in half a second.
    ASSERT_EQ(Transitioner::GetInstance()->GetTransitions().size(), 1u);
    const Transitioner::Transition& fade = Transitioner::GetInstance()->GetTransitions()[0];
    EXPECT_EQ(fade.type, Transitioner::FadeIn);
    EXPECT_EQ(fade.spaceName, "OverlaySpace");
    EXPECT_FLOAT_EQ(fade.rate, 2.0f);
    // A frame adds about 2.0 / 60 = 0.033, so the bound holds for up to five steps since the
    // overlay opened.
    EXPECT_LT(overlay->tint.r, 0.2f);
    Run(0.6f);
    EXPECT_TRUE(Is(overlay->tint, 1.0f));

    ClickAt({0.0f, -1.0f});
    Run(0.3f);
    EXPECT_TRUE(manager->HasSpace(overlay)) << "fading out";
    Run(0.4f);
    EXPECT_EQ(manager->FindSpace("OverlaySpace"), nullptr);
    EXPECT_EQ(manager->GetSpaces(), std::vector<Space*>{main});
    EXPECT_NE(main->FindObject("Play"), nullptr);
}
