// Our CPU a frame for the card HUD on a full board: 3 rows of 5 units a side with
// keywords (so effect lists and status icons), the ship, the boss and a hand of 10,
// each card with its badges, status row, effect list and tooltips. "Bare" is the same
// board of plain units without CardInfo, so without the HUD: the figure to read the
// HUD's cost against. "Still" changes nothing; "Health" changes one unit's health
// every frame. A frame is the engine's update and draw of the board's space (the other
// one paused and hidden) and a step of the UI lerps, with the GL entry points stubbed
// out, so what is timed is our own CPU. The goal is at most 0.3 ms a frame added by the
// HUD. Needs a display (Xvfb); run from the repository root:
//
//   build/bin/BenchHud

#include "BenchGL.h"
#include "CardInfo.h"
#include "ComponentFactory.h"
#include "GameObject.h"
#include "Logger.h"
#include "RegisterGameComponents.h"
#include "ShaderSource.h"
#include "Space.h"
#include "SpaceManager.h"
#include "Sprite.h"
#include "Transform.h"
#include "UILerpManager.h"
#include "UnitBehavior.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

using namespace Halvern;

namespace
{

constexpr float kDt = 1.0f / 60.0f;

struct Registered
{
    Registered() { RegisterGameComponents(); }
};

// One board in its own space.
struct Board
{
    Board(Space* space, bool hud) : space(space)
    {
        Add("PlayerShip", {-4.0f, 0.8f}, 1.3f, hud, CardInfo::PLACED_UNIT, nullptr)->health = 30;
        Add("EnemyBoss", {4.1f, 0.8f}, 1.4f, hud, CardInfo::PLACED_UNIT, nullptr)->health = 20;
        int n = 0;
        for (const float side : {-1.0f, 1.0f})
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 5; ++c, ++n)
                {
                    UnitBehavior* unit = Add("Unit" + std::to_string(n), {side * (0.7f + 0.9f * c), 2.1f - 1.3f * r},
                                             0.72f, hud, CardInfo::PLACED_UNIT, nullptr);
                    unit->attack = 1 + n % 5;
                    unit->health = 3 + n % 4;
                    unit->keywords.lightspeed = n % 2 == 0;
                    unit->keywords.ranged = n % 3 == 0;
                    unit->keywords.conservation = n % 4 == 1;
                    unit->keywords.unbreakable = n % 5 == 0 ? 1 : 0;
                    unit->keywords.shock = n % 7 == 3 ? 1 : 0;
                    units.push_back(unit);
                }
        auto* hand = new GameObject("PlayerHand");
        hand->AddComponent(new Transform({0.0f, -2.05f}, {1.0f, 1.0f}, 0.0f, -0.5f));
        space->AddObject(hand);
        for (int i = 0; i < 10; ++i)
            Add("HandCard" + std::to_string(i), {-4.0f + 0.9f * i, -2.05f}, 0.85f, hud, CardInfo::UNIT, hand);
    }

    UnitBehavior* Add(const std::string& name, glm::vec2 at, float width, bool hud, CardInfo::CardType type,
                      GameObject* parent)
    {
        auto* card = new GameObject(name);
        card->AddComponent(new Transform(at, {width, width * 1.4f}, 0.0f, -1.0f));
        auto* sprite = new Sprite("Assets/Textures/White.hvt");
        sprite->shaderDir = ShaderSource::kDefaultPath;
        card->AddComponent(sprite);
        auto* unit = new UnitBehavior();
        if (hud)
        {
            auto* info = new CardInfo();
            info->cardType = type;
            card->AddComponent(info);
        }
        card->AddComponent(unit);
        auto* face = new GameObject("Face");
        face->AddComponent(new Transform(at, {width, width * 1.4f}, 0.0f, -1.01f));
        card->AddChild(face);
        space->AddObject(card);
        if (parent != nullptr)
            parent->AddChild(card);
        return unit;
    }

    Space* space = nullptr;
    std::vector<UnitBehavior*> units;
};

// The window with both boards: the HUD's in the main space, the bare one beside it.
struct World : Registered, Bench::MainSpaceWindow
{
    World() : Bench::MainSpaceWindow(1920, 1080)
    {
        Logger::GetInstance()->consoleLevel = Logger::ERROR;
        Space* bareSpace = manager->CreateSpace(SpaceRequest{"BareBoard", "", nullptr, SpacePlacement::Back});
        manager->Update(0.0f);
        hud = std::make_unique<Board>(space, true);
        bare = std::make_unique<Board>(bareSpace, false);
        // Started, effect lists gathered, status icons placed.
        for (int i = 0; i < 120; ++i)
            Frame();
    }

    // Only that board's space runs and draws.
    void Show(const Board& board)
    {
        for (const Board* each : {hud.get(), bare.get()})
        {
            each->space->timeSpace.paused = each != &board;
            each->space->graphicsSpace.renders = each == &board;
        }
    }

    void Frame()
    {
        manager->Update(kDt);
        UILerpManager::GetInstance()->Update(kDt);
        manager->Draw();
    }

    std::unique_ptr<Board> hud;
    std::unique_ptr<Board> bare;
};

World& TheWorld()
{
    static World world;
    return world;
}

void Run(benchmark::State& state, bool withHud, bool health)
{
    World& world = TheWorld();
    const Board& board = withHud ? *world.hud : *world.bare;
    world.Show(board);
    Bench::NoDriver noDriver;
    std::size_t frame = 0;
    for (auto _ : state)
    {
        if (health)
        {
            UnitBehavior* unit = board.units[frame % board.units.size()];
            unit->currentHealth += frame % 2 == 0 ? -1 : 1;
        }
        world.Frame();
        ++frame;
    }
    state.counters["objects"] = static_cast<double>(board.space->objectManager.GetActiveObjects().size());
    state.counters["goal_added_ms"] = 0.3;
}

void BM_Frame_Bare_Still(benchmark::State& state)
{
    Run(state, false, false);
}
void BM_Frame_Hud_Still(benchmark::State& state)
{
    Run(state, true, false);
}
void BM_Frame_Bare_Health(benchmark::State& state)
{
    Run(state, false, true);
}
void BM_Frame_Hud_Health(benchmark::State& state)
{
    Run(state, true, true);
}
BENCHMARK(BM_Frame_Bare_Still)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame_Hud_Still)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame_Bare_Health)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame_Hud_Health)->Unit(benchmark::kMicrosecond);

} // namespace
