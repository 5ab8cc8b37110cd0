/*
 * Runs an ArchetypeLoader in its own space and follows its queue of names frame by frame. The
 * loader announces "StartLoading", listeners answer with lists of archetypes, and it loads one
 * name a frame until the queue is empty and the minimum time has passed. It then announces
 * "FinishedLoading" and queues its space for removal. Listeners and logs must therefore exist
 * before the loader's first frame, which already announces, collects the answers and loads a name.
 */
#include "ScreenFixture.h"

#include "ArchetypeLoader.h"
#include "Archetypes.h"
#include "Capture.h"
#include "NamedEventLog.h"

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{
// A battle component's part in loading: answers "StartLoading" with one
// "LoadArchetypes" per list, at once.
struct Answers : HalvernObject
{
    explicit Answers(std::vector<Strings> lists) : HalvernObject("Answers"), lists(std::move(lists))
    {
        // Connecting here means an Answers must be built before StartLoader is called, or it
        // misses the announcement made in the first frame.
        EventSystem::Connect(SpaceManager::GetInstance(), this, "StartLoading", &Answers::OnStartLoading);
    }
    void OnStartLoading(const NamedEvent*)
    {
        // The answers are sent from inside the handler, so the names are queued before the
        // announcing frame goes on to load. An empty list is sent too, and adds nothing.
        for (const Strings& list : lists)
            EventSystem::Send(SpaceManager::GetInstance(), new LoadArchetypesEvent(list));
    }

    std::vector<Strings> lists;
};

class Loader : public ScreenTest
{
protected:
    void TearDown() override
    {
        // Archetypes is a singleton that outlives a test, so prototypes left in it would make
        // Loaded true in a later test that never loaded them.
        Archetypes::GetInstance()->Shutdown();
        ScreenTest::TearDown();
    }

    // The loading space with its loader, started by one frame of no time.
    ArchetypeLoader* StartLoader(float minLoadTime)
    {
        Space* space = MakeSpace("LoadingSpace");
        auto* object = new GameObject("Loader");
        auto* loader = new ArchetypeLoader();
        loader->minLoadTime = minLoadTime;
        object->AddComponent(loader);
        space->AddObject(object);
        Frame(0.0f);
        return loader;
    }

    static bool Loaded(const std::string& name) { return Archetypes::GetInstance()->prototypesByName.count(name) > 0; }
};
} // namespace

TEST_F(Loader, LoadsOneNameAFrameFromTheBackEachEventsNamesReversedAndEventsInArrivalOrder)
{
    // Each event's names go in front of those already pending, and loading takes from the back. In
    // the second case Rock, Tree is pending when Bush, Reed arrives, giving Bush, Reed, Rock,
    // Tree. Taken from the back, that loads Tree, Rock, Reed, Bush.
    const struct
    {
        std::vector<Strings> answers;
        Strings pending;
        Strings loadOrder;
    } cases[] = {
        {{{"Rock", "Tree", "Bush"}}, {"Rock", "Tree", "Bush"}, {"Bush", "Tree", "Rock"}},
        {{{"Rock", "Tree"}, {"Bush", "Reed"}}, {"Bush", "Reed", "Rock", "Tree"}, {"Tree", "Rock", "Reed", "Bush"}},
        {{{"Rock"}, {}, {"Tree"}}, {"Tree", "Rock"}, {"Rock", "Tree"}},
    };
    for (const auto& c : cases)
    {
        Answers answers(c.answers);
        NamedEventLog announced({"StartLoading", "FinishedLoading"});
        ArchetypeLoader* loader = StartLoader(2.0f);
        EXPECT_TRUE(loader->loading);
        EXPECT_EQ(announced.names, Strings{"StartLoading"});
        // The starting frame already loads the last name.
        EXPECT_EQ(loader->pending, Strings(c.pending.begin(), c.pending.end() - 1));

        Strings order;
        // Pass 0 checks the frame StartLoader has already run, so only later passes run a frame of
        // their own.
        for (std::size_t frame = 0; frame < c.loadOrder.size(); ++frame)
        {
            if (frame > 0)
                Frame();
            EXPECT_EQ(loader->pending.size(), c.pending.size() - frame - 1);
            // The names found loaded for the first time are appended, which rebuilds the load
            // order from the outside. Two loads in one frame would make the list longer than frame
            // + 1.
            for (const std::string& name : c.loadOrder)
                if (Loaded(name) && std::find(order.begin(), order.end(), name) == order.end())
                    order.push_back(name);
            EXPECT_EQ(order.size(), frame + 1) << "one archetype a frame";
        }
        EXPECT_EQ(order, c.loadOrder);
        EXPECT_EQ(announced.names, Strings{"StartLoading"}) << "the minimum time has not passed";

        // A copy carries the time only.
        std::unique_ptr<Component> copy(loader->Clone());
        auto* copied = static_cast<ArchetypeLoader*>(copy.get());
        EXPECT_EQ(copied->minLoadTime, 2.0f);
        EXPECT_FALSE(copied->loading);
        EXPECT_EQ(copied->elapsed, 0.0f);

        // The cases share the space name and archetype names. The frame carries out the queued
        // removal, and the shutdown makes Loaded false again for the next case.
        manager->RemoveSpace("LoadingSpace");
        Frame();
        Archetypes::GetInstance()->Shutdown();
    }
}

TEST_F(Loader, EmptyAndFailingNamesCostAFrameEachAndLoadingGoesOn)
{
    // Names are taken from the back, so "Rock" loads first and the three that yield nothing
    // follow, ending with the empty one.
    Answers answers({{"", "Broken", "Nowhere", "Rock"}});
    NamedEventLog announced({"FinishedLoading"});
    LogCapture capture(4);
    ArchetypeLoader* loader = StartLoader(0.0f);
    for (int frame = 1; frame <= 4; ++frame)
    {
        if (frame > 1)
            Frame();
        EXPECT_EQ(loader->pending.size(), 4u - frame);
        // On frame 4 the queue becomes empty, yet nothing is announced: a frame that handles a
        // name does not also finish, even with a minimum time of zero.
        EXPECT_TRUE(announced.names.empty()) << frame;
    }
    EXPECT_TRUE(Loaded("Rock"));
    EXPECT_FALSE(Loaded("Broken"));
    EXPECT_FALSE(Loaded(""));
    // The frame after the last load, the minimum time long past.
    Frame();
    EXPECT_EQ(announced.names, Strings{"FinishedLoading"});
}

TEST_F(Loader, WithNothingToLoadItFinishesOnceOnTheFirstFramePastTheMinimumAndRemovesItsSpace)
{
    // No Answers object exists here, so the queue stays empty and only the minimum time holds the
    // loader back.
    NamedEventLog announced({"StartLoading", "FinishedLoading"});
    ArchetypeLoader* loader = StartLoader(2.0f);
    Space* space = manager->FindSpace("LoadingSpace");
    Space* below = MakeSpace("MainSpace");
    // After the starting frame of no time, frames of half a second: 2.0 is not past
    // the minimum, 2.5 is.
    for (int frame = 1; frame <= 4; ++frame)
    {
        Frame(0.5f);
        EXPECT_EQ(announced.names.size(), 1u) << frame;
    }
    // Halves add up exactly in binary floating point, so 2.0 is reached without rounding and shows
    // that the comparison with the minimum is strict.
    EXPECT_EQ(loader->elapsed, 2.0f);
    Frame(0.5f);
    EXPECT_EQ(announced.names, (Strings{"StartLoading", "FinishedLoading"}));
    EXPECT_FALSE(loader->loading);
    // Finishing only queues the space. It leaves the manager's list during the next frame.
    EXPECT_EQ(manager->GetRemovalQueue(), std::vector<Space*>{space});

    Frame(0.5f);
    EXPECT_EQ(manager->FindSpace("LoadingSpace"), nullptr);
    EXPECT_EQ(manager->GetSpaces(), std::vector<Space*>{below});
    Frame(0.5f);
    EXPECT_EQ(announced.names.size(), 2u) << "once";
}

// The game's own loading screen, as the battle opens it over its paused space.
TEST_F(Loader, TheGamesLoadingScreenTurnsItsSpinnerUntilLoadedThenGoes)
{
    Answers answers({Strings{"Rock", "Tree"}});
    NamedEventLog announced({"FinishedLoading"});
    // Created before the space so that errors from reading the screen's data are captured as well
    // as those from running it.
    LogCapture capture(3);
    Space* space = MakeSpace("LoadingSpace", "LoadingScreen");
    Frame(0.0f);
    for (const char* name : {"Backdrop", "Title", "Spinner", "Star", "Label", "Loader"})
        EXPECT_NE(space->FindObject(name), nullptr) << name;
    ASSERT_NE(space->FindObject("Spinner"), nullptr);
    const Transform* spinner = space->FindObject("Spinner")->GetComponent<Transform>();

    int frames = 0;
    float lastTurn = spinner->rotation;
    // The limit of 600 frames, ten seconds, ends the loop if loading never finishes; the upper
    // bound on frames below then fails.
    for (; announced.names.empty() && frames < 600; ++frames)
    {
        Frame();
        // This also runs for the frame that announces the end, when the space is queued but not
        // yet removed, so the spinner can still be read.
        EXPECT_NE(spinner->rotation, lastTurn) << "turning at frame " << frames;
        lastTurn = spinner->rotation;
    }
    EXPECT_TRUE(Loaded("Rock") && Loaded("Tree"));
    // Two seconds at 60 frames a second; the loads were done long before.
    EXPECT_GE(frames, 120);
    // Adding 1/60 repeatedly is subject to rounding, so the frame on which the time passes two
    // seconds may shift slightly.
    EXPECT_LE(frames, 122);
    Frame();
    EXPECT_EQ(manager->FindSpace("LoadingSpace"), nullptr);
    EXPECT_EQ(capture.Text(), "") << "no error reading or running it";
}
