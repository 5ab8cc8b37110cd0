#include "SpaceFixture.h"

#include "Transitioner.h"

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{
// One frame in the engine's order: spaces first, fades later.
void Frame(float dt)
{
    SpaceManager::GetInstance()->Update(dt);
    Transitioner::GetInstance()->Update(dt);
}
} // namespace

TEST_F(SpaceTest, ChangeGamestateSentToAnySpaceFadesTheMainSpaceOverToTheNewState)
{
    Space* main = MakeSpace("MainSpace", "First");
    Space* overlay = MakeSpace("Overlay", "First");
    EventSystem::Send(overlay, new ChangeGamestateEvent("ChangeGamestate", "Second"));
    for (int i = 0; i < 3; ++i) // 0.5 s of darkening, then the turning point
        Frame(0.25f);
    // Black at the turning point, and brightening again in the same update.
    EXPECT_FLOAT_EQ(main->tint.r, 0.5f);
    EXPECT_EQ(main->gameStateManager.pendingFile, "Second");
    EXPECT_EQ(main->FindObject("Other"), nullptr);

    Frame(0.25f);
    EXPECT_NE(main->FindObject("Other"), nullptr);
    EXPECT_NE(overlay->FindObject("Near"), nullptr);
    EXPECT_EQ(overlay->tint, glm::vec4(1.0f));
}

TEST_F(SpaceTest, DestroySpaceFadesTheSpaceOutThenRemovesItOnceEvenWhenAlsoRemovedByName)
{
    Space* overlay = MakeSpace("Overlay", "First");
    MakeSpace("Front");
    EventSystem::Send(overlay, new NamedEvent("DestroySpace"));
    Frame(0.25f);
    EXPECT_LT(overlay->tint.r, 1.0f);
    Frame(0.25f);
    Frame(0.25f); // the turning point queues it
    EXPECT_EQ(manager->GetRemovalQueue().size(), 1u);
    manager->RemoveSpace("Overlay");
    Calls().clear();
    Frame(0.25f);
    EXPECT_EQ(Calls(), (Strings{"Far Shutdown", "Far Unload", "Near Shutdown", "Near Unload"}));
    EXPECT_EQ(manager->FindSpace("Overlay"), nullptr);
    Frame(0.25f);
    EXPECT_EQ(manager->GetSpaces().size(), 1u);
}
