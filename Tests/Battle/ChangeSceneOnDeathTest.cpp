/*
 * Checks what follows the death of a unit carrying the component: an effect on the display object,
 * phases that wait, and a fade to another scene after a delay. The fixture starts a battle, adds a
 * display object to the space, connects a listener to it and only then attaches the component to
 * the ship. Tests kill the ship or call the death handler directly, then read the listener and the
 * transitions waiting in the Transitioner singleton.
 */
#include "BattleFixture.h"

#include "ChangeSceneOnDeath.h"
#include "Transform.h"
#include "Transitioner.h"
#include "UnitBehavior.h"

#include <gtest/gtest.h>

namespace Halvern::Testing
{
namespace
{

// Writes down the animations the end-of-battle display is told to play.
struct Display : HalvernObject
{
    explicit Display(GameObject* object) : HalvernObject("Display")
    {
        EventSystem::Connect(object, this, "PlayAnimation", &Display::OnPlay);
    }
    void OnPlay(const PlayAnimationEvent* event) { played.push_back(event->animation); }
    std::vector<std::string> played;
};

// The ship of the fixture's battle ends it on its death.
class ChangeSceneOnDeathTest : public BattleTest
{
protected:
    std::string BattleState() const override { return "Boss"; }

    void SetUp() override
    {
        BattleTest::SetUp();
        StartBattle();
        Step();
        ship = Object("PlayerShip");
        ASSERT_NE(ship, nullptr);
        auto* display = new GameObject(ChangeSceneOnDeath::kDisplayObject);
        display->AddComponent(new Transform());
        space->AddObject(display);
        Step();
        heard = std::make_unique<Display>(display);
        changer = new ChangeSceneOnDeath();
        changer->sceneName = "LoseScreen";
        changer->winOrLoseVfx = "Defeat";
        changer->vfxDelay = 2.0f;
        ship->AddComponent(changer);
    }
    void TearDown() override
    {
        // The listener is connected to an object of the space, so it goes before the base
        // teardown.
        heard.reset();
        BattleTest::TearDown();
    }

    // The scene of the first queued state change, or an empty string when none is queued.
    std::string Fade() const
    {
        for (const Transitioner::Transition& fade : Transitioner::GetInstance()->GetTransitions())
            if (fade.type == Transitioner::ChangeGameState)
                return fade.nextState;
        return "";
    }

    GameObject* ship = nullptr;
    ChangeSceneOnDeath* changer = nullptr;
    std::unique_ptr<Display> heard;
};

TEST_F(ChangeSceneOnDeathTest, TheDeathPlaysTheEffectHoldsThePhasesAndFadesToTheSceneAfterTheDelay)
{
    ship->GetComponent<UnitBehavior>()->ChangeHealth(-1000);
    EXPECT_EQ(heard->played, std::vector<std::string>{"Defeat"});
    EXPECT_TRUE(Phases()->waiting) << "the phases hold at once";
    // 1.9 s and then 0.2 s more put the two checks on either side of the 2 s delay.
    RunFor(1.9f);
    EXPECT_EQ(Fade(), "");
    RunFor(0.2f);
    EXPECT_EQ(Fade(), "LoseScreen");
}

TEST_F(ChangeSceneOnDeathTest, ADeathInThePreviewChangesNothingAndAMissingDisplayOnlySkipsTheEffect)
{
    Send("StartSimulation");
    changer->OnCardDeath(nullptr);
    Send("EndSimulation");
    // Longer than the 2 s delay, so a fade that was merely postponed would show up too.
    RunFor(2.5f);
    EXPECT_TRUE(heard->played.empty());
    EXPECT_EQ(Fade(), "");

    Object(ChangeSceneOnDeath::kDisplayObject)->Destroy();
    // The step lets the space remove the destroyed display before the next death looks for it.
    Step();
    changer->vfxDelay = 0.0f;
    changer->OnCardDeath(nullptr);
    EXPECT_TRUE(heard->played.empty());
    EXPECT_EQ(Fade(), "LoseScreen") << "no delay: at once";
}

TEST_F(ChangeSceneOnDeathTest, AnObjectWithoutAUnitFailsAtInit)
{
    // The display object has a Transform but no UnitBehavior, and the error comes out of
    // AddComponent itself.
    GameObject* plain = Object(ChangeSceneOnDeath::kDisplayObject);
    EXPECT_THROW(plain->AddComponent(new ChangeSceneOnDeath()), std::exception);
}

} // namespace
} // namespace Halvern::Testing
