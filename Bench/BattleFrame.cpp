// A battle in play, the game's heaviest frame, at 1920 x 1080: the "Battle"
// state with the board full (3 x 5 units a side, each hit by action cards so
// it carries their effects, the ship with its skeleton, the boss, a hand of
// 10, a burst of sparks from every unit), time standing still. Built from the
// game's own data, so it shows whatever the cards and the state carry. Needs a
// display (Xvfb); run from the repository root:
//
//   build/bin/BenchBattleFrame
//
// BM_Battle/SideBySide runs the game's frame and its floor alternately and
// gives the medians and floor_ratio (goal 1.15). The floor is one recorded
// frame of the game (each draw's picture, matrix, tint, cell, program,
// blending and target, heard through Renderer::drawRecorder) replayed in
// plain GL through the same passes: every quad transformed once, runs of one
// target, picture, program and blending as one draw, no depth. BM_Battle/Game
// and BM_Battle/Floor time each alone. BM_Battle/OurCode is the game's frame
// with the GL entry points swapped for empty ones: our CPU a frame (goal 1 ms),
// time standing still; BM_Battle/OurCodeInPlay the same with time going on.

#include "BarePasses.h"
#include "BenchGL.h"

#include "AnimationPlayer.h"
#include "Archetypes.h"
#include "Battlefield.h"
#include "CardInfo.h"
#include "CardManager.h"
#include "Engine.h"
#include "Event.h"
#include "EventSystem.h"
#include "GameObject.h"
#include "GameState.h"
#include "ManaManager.h"
#include "MemorySettings.h"
#include "Mesh.h"
#include "ParticleEmitter.h"
#include "PhaseManager.h"
#include "PlayerHand.h"
#include "RegisterGameComponents.h"
#include "ShaderSource.h"
#include "SkeletonAnim.h"
#include "Texture.h"
#include "TimeSystem.h"
#include "UnitBehavior.h"
#include "UnitNode.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stb/stb_image_write.h>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

using namespace Halvern;

namespace
{
// The game's heap, set before the benchmark's main allocates much.
const bool kGameHeap = (UseGameHeapSettings(), true);

constexpr float kStep = 1.0f / 60.0f;
constexpr int kColumns = 5;

namespace fs = std::filesystem;

// A working folder whose Assets are the repository's own but for the battle
// state, whose grid has kColumns columns a side, closer together; made current.
void EnterFolderWithWideBattle()
{
    char pattern[] = "/tmp/quennary_battle_XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr)
        throw std::runtime_error("no scratch folder");
    const fs::path folder(made);
    fs::create_directories(folder / "Assets" / "GameStates");
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::absolute("Assets")))
        if (entry.path().filename() != "GameStates")
            fs::create_symlink(entry.path(), folder / "Assets" / entry.path().filename());
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::absolute("Assets/GameStates")))
        if (entry.path().filename() != "Battle.gstate")
            fs::create_symlink(entry.path(), folder / "Assets" / "GameStates" / entry.path().filename());
    std::stringstream text;
    text << std::ifstream("Assets/GameStates/Battle.gstate").rdbuf();
    std::string state = text.str();
    const std::string columns = "\"columns\": ";
    const std::size_t at = state.find(columns);
    if (at == std::string::npos)
        throw std::runtime_error("the battle state names no columns");
    const std::size_t end = state.find_first_of(",\n}", at);
    state.replace(at, end - at, columns + std::to_string(kColumns));
    // Closer together, so both grids stay on the screen.
    const std::string spacing = "\"nodeSpacing\": [";
    const std::size_t gap = state.find(spacing);
    if (gap != std::string::npos)
        state.replace(gap, state.find(',', gap) - gap, spacing + "0.02");
    std::ofstream(folder / "Assets" / "GameStates" / "Battle.gstate") << state;
    fs::current_path(folder);
    static const fs::path made_folder = folder;
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(made_folder, ignored);
    });
}

// The window's back buffer as a PNG, top row first.
void WritePicture(const std::string& path, int width, int height)
{
    std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * height * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    stbi_flip_vertically_on_write(1);
    stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4);
}

// The game's engine with its systems, the main space on "Battle".
struct Battle
{
    Battle()
    {
        EnterFolderWithWideBattle();
        Logger::GetInstance()->consoleLevel = Logger::ERROR;
        engine->Init();
        engine->window->monitorIndex = 0;
        engine->window->SetDecorated(false);
        engine->window->vsync = false;
        RegisterGameComponents();
        SpaceManager* spaces = SpaceManager::GetInstance();
        spaces->CreateSpace(SpaceRequest{"MainSpace", "Battle", nullptr, SpacePlacement::Front});
        space = spaces->FindSpace("MainSpace");
        space->gameStateManager.SetNextGameState(new GameState(), "Battle");
        for (HalvernObject* system : engine->systems)
            system->Load();
        for (HalvernObject* system : engine->systems)
            system->Init();
        glfwSwapInterval(0);

        // Through the loading screen to the player's turn.
        for (int i = 0; i < 60 * 60 && !InPlay(); ++i)
            Frame(kStep, true);
        if (!InPlay())
            throw std::runtime_error("the battle never reached the player's turn (run from the repository root)");
        FillBoard();
    }

    bool InPlay() const
    {
        const PhaseManager* phases = Find<PhaseManager>("PhaseManager");
        return SpaceManager::GetInstance()->FindSpace("LoadingSpace") == nullptr && phases != nullptr &&
               phases->currentPhase == PhaseManager::ActionPlayerActions;
    }

    template <typename T>
    T* Find(const std::string& name) const
    {
        GameObject* object = space->FindObject(name);
        return object != nullptr ? object->GetComponent<T>() : nullptr;
    }

    // One frame as the engine runs it, but for the time, which is given.
    void Frame(float dt, bool swap)
    {
        for (HalvernObject* system : engine->systems)
            if (system != TimeSystem::GetInstance())
                system->Update(dt);
        engine->window->Draw();
        for (HalvernObject* system : engine->systems)
            system->Draw();
        if (swap)
            glfwSwapBuffers(engine->window->handle);
    }

    // Plays a card of that archetype onto the node as the card manager does.
    void Play(const std::string& archetype, UnitNode* node)
    {
        auto* card = new GameObject(*Archetypes::GetArchetype(archetype));
        space->AddObject(card);
        Frame(kStep, false);
        Find<ManaManager>("ManaManager")->mana = 99;
        Find<CardManager>("CardManager")->PlayCard(card, node);
        Frame(kStep, false);
    }

    void FillBoard()
    {
        auto* field = Find<Battlefield>("Battlefield");
        const std::vector<std::string> units = {"Vanguard", "Sentinel", "Warden",  "Shade",
                                                "Wisp",     "Reaver",   "Behemoth"};
        int n = 0;
        for (const bool player : {true, false})
            for (int r = 0; r < field->rows; ++r)
                for (int c = 0; c < field->columns; ++c)
                {
                    GameObject* node = field->GetNodeObject(r, c, player);
                    if (Battlefield::UnitOnNode(node) == nullptr)
                        Play(units[n++ % units.size()], node->GetComponent<UnitNode>());
                    // Effects as a player gives them: a debuff and a stat change on every unit.
                    Play("Corrode", node->GetComponent<UnitNode>());
                    Play("Surge", node->GetComponent<UnitNode>());
                }
        CardManager* cards = Find<CardManager>("CardManager");
        PlayerHand* hand = Find<PlayerHand>("PlayerHand");
        for (int i = 0; i < 40 && hand->GetCardCount() < 10; ++i)
        {
            cards->DrawCard();
            Frame(kStep, false);
        }
        handCards = static_cast<int>(hand->GetCardCount());

        // The ship's skeleton, unless the state gives it one already.
        if (GameObject* ship = space->FindObject("PlayerShip"); ship != nullptr && !ship->GetComponent<SkeletonAnim>())
        {
            auto* anim = new SkeletonAnim();
            anim->skeletonPath = "Assets/Skeletons/Ship/Ship.skeleton";
            anim->initNameName = "idle";
            anim->rootScale = 0.25f;
            ship->AddComponent(anim);
        }
        // Every unit bursts into sparks (the card assembly gives every card its
        // emitter and player; a card that has none yet gets them here).
        for (const bool player : {true, false})
            for (int r = 0; r < field->rows; ++r)
                for (int c = 0; c < field->columns; ++c)
                    if (UnitBehavior* unit = Battlefield::UnitOnNode(field->GetNodeObject(r, c, player)))
                    {
                        GameObject* object = unit->GetOwner();
                        if (!object->GetComponent<ParticleEmitter>())
                            object->AddComponent(new ParticleEmitter());
                        if (!object->GetComponent<AnimationPlayer>())
                            object->AddComponent(new AnimationPlayer());
                        ++unitsOnBoard;
                    }
        Frame(kStep, false);
        for (const bool player : {true, false})
            for (int r = 0; r < field->rows; ++r)
                for (int c = 0; c < field->columns; ++c)
                    if (UnitBehavior* unit = Battlefield::UnitOnNode(field->GetNodeObject(r, c, player)))
                        EventSystem::Send(unit->GetOwner(), new PlayAnimationEvent("SparkBurst"));
        // The sparks spread a little; from here time stands still.
        for (int i = 0; i < 8; ++i)
            Frame(kStep, true);
        particles = static_cast<int>(space->particleManager.liveCount);
    }

    Engine* engine = Engine::GetInstance();
    Space* space = nullptr;
    int handCards = 0;
    int unitsOnBoard = 0;
    int particles = 0;
};

// Made once and left to the process's end, as the game's own loop leaves it.
Battle& TheBattle()
{
    static Battle* battle = new Battle();
    return *battle;
}

// One draw of the recorded frame, in clip space, with the GL state it was drawn in.
struct Recorded
{
    GLuint framebuffer = 0;
    GLuint target = 0; // the framebuffer's colour texture
    int width = 0, height = 0;
    GLuint texture = 0;
    std::string program; // the shader's path
    bool blend = false;
    std::vector<glm::vec4> clip;
    std::vector<glm::vec2> uv;
    std::vector<glm::vec4> colour;
    glm::vec4 tint{1.0f};
};

std::vector<Recorded>& Recording()
{
    static std::vector<Recorded> draws;
    return draws;
}
int skippedDraws = 0;

void Record(const Renderer::DrawRecord& record)
{
    if (record.mode != Renderer::FILL || record.mesh == nullptr || record.texture == nullptr)
    {
        ++skippedDraws;
        return;
    }
    Recorded draw;
    GLint value = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &value);
    draw.framebuffer = static_cast<GLuint>(value);
    if (draw.framebuffer != 0)
    {
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &value);
        draw.target = static_cast<GLuint>(value);
    }
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    draw.width = viewport[2];
    draw.height = viewport[3];
    draw.texture = record.texture->glTexture;
    draw.program = record.shader->GetPath();
    draw.blend = glIsEnabled(GL_BLEND) == GL_TRUE;
    draw.tint = record.tint;
    const ViewportView& view = *Renderer::currentView;
    const glm::mat4 transform =
        view.projectionMatrix * view.letterboxMatrix * view.baseMatrix * view.viewMatrix * record.world;
    const glm::vec2 cell = record.cell.size == glm::vec2(0.0f) ? glm::vec2(1.0f) : record.cell.size;
    const Mesh& mesh = *record.mesh;
    const auto corner = [&](const Vertex& v) {
        draw.clip.push_back(transform * glm::vec4(v.position, 1.0f));
        draw.uv.push_back(v.uv * cell + record.cell.offset);
        draw.colour.push_back(v.color * record.tint);
    };
    if (mesh.indices.empty())
        for (const Vertex& v : mesh.vertices)
            corner(v);
    else
        for (std::uint32_t i : mesh.indices)
            corner(mesh.vertices[i]);
    Recording().push_back(std::move(draw));
}

// The bare programs: every corner given in clip space.
const char* kFloorVertex = R"(#version 330 core
layout(location = 0) in vec4 clip;
layout(location = 1) in vec2 texCoords;
layout(location = 2) in vec4 colour;
out vec2 uv;
out vec4 vertexColour;
void main()
{
    uv = texCoords;
    vertexColour = colour;
    gl_Position = clip;
}
)";

const char* kPictureFragment = R"(#version 330 core
in vec2 uv;
in vec4 vertexColour;
uniform sampler2D diffuse;
out vec4 fragColour;
void main()
{
    vec4 c = texture(diffuse, uv) * vertexColour;
    if (c.a < 0.5 / 255.0)
        discard;
    fragColour = c;
}
)";

const char* kCoverageFragment = R"(#version 330 core
in vec2 uv;
in vec4 vertexColour;
uniform sampler2D diffuse;
out vec4 fragColour;
void main()
{
    vec4 c = vertexColour * vec4(1.0, 1.0, 1.0, texture(diffuse, uv).r);
    if (c.a < 0.5 / 255.0)
        discard;
    fragColour = c;
}
)";

// The recorded frame in plain GL: its own targets in place of the game's,
// one vertex buffer for every corner, one draw a run.
struct Floor
{
    explicit Floor(const std::vector<Recorded>& draws)
    {
        struct Corner
        {
            glm::vec4 clip;
            glm::vec2 uv;
            glm::vec4 colour;
        };
        std::vector<Corner> corners;
        std::map<GLuint, std::size_t> targetOf; // game framebuffer -> own target
        for (const Recorded& draw : draws)
        {
            if (draw.framebuffer != 0 && !targetOf.count(draw.framebuffer))
            {
                targetOf[draw.framebuffer] = targets.size();
                targets.push_back(std::make_unique<Bench::BareTarget>(draw.width, draw.height));
                gameTargets.push_back(draw.target);
            }
        }
        for (const Recorded& draw : draws)
        {
            const GLint first = static_cast<GLint>(corners.size());
            for (std::size_t i = 0; i < draw.clip.size(); ++i)
                corners.push_back(Corner{draw.clip[i], draw.uv[i], draw.colour[i]});
            const GLuint framebuffer = draw.framebuffer == 0 ? 0 : targets[targetOf[draw.framebuffer]]->framebuffer;
            GLuint texture = draw.texture;
            for (std::size_t t = 0; t < gameTargets.size(); ++t)
                if (gameTargets[t] == draw.texture)
                    texture = targets[t]->texture;
            const GLuint program = ProgramFor(draw.program);
            const GLsizei count = static_cast<GLsizei>(draw.clip.size());
            if (!runs.empty() && runs.back().framebuffer == framebuffer && runs.back().texture == texture &&
                runs.back().program == program && runs.back().blend == draw.blend)
                runs.back().count += count;
            else
                runs.push_back(Run{framebuffer, draw.width, draw.height, texture, program, draw.blend, first, count,
                                   IsEffect(draw.program)});
        }
        glGenVertexArrays(1, &vertexArray);
        glBindVertexArray(vertexArray);
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(Corner)), corners.data(),
                     GL_STATIC_DRAW);
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Corner), nullptr);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Corner),
                              reinterpret_cast<const void*>(offsetof(Corner, uv)));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Corner),
                              reinterpret_cast<const void*>(offsetof(Corner, colour)));
        for (GLuint i = 0; i < 3; ++i)
            glEnableVertexAttribArray(i);
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        quads = static_cast<int>(corners.size() / 6);
    }

    static bool IsEffect(const std::string& path)
    {
        return path != ShaderSource::kDefaultPath && path != "Assets/Shaders/SpriteText.hvs" &&
               path != "Assets/Shaders/Particle.hvs";
    }

    // The stock programs' arithmetic; an effect's own fragment stage.
    GLuint ProgramFor(const std::string& path)
    {
        auto found = programs.find(path);
        if (found != programs.end())
            return found->second;
        std::string fragment = kPictureFragment;
        if (path == "Assets/Shaders/SpriteText.hvs")
            fragment = kCoverageFragment;
        else if (IsEffect(path))
        {
            ShaderSource* shader = ResourceManager::GetInstance()->Get<ShaderSource>(path);
            fragment = shader->sources[ShaderSource::FRAGMENT];
        }
        const GLuint program = Bench::Program(kFloorVertex, fragment);
        glUseProgram(program);
        glUniform1i(glGetUniformLocation(program, "diffuse"), 0);
        glUniform4f(glGetUniformLocation(program, "tint"), 1.0f, 1.0f, 1.0f, 1.0f);
        glUseProgram(0);
        programs.emplace(path, program);
        return program;
    }

    void Frame(GLFWwindow* window, bool swap = true)
    {
        glDisable(GL_DEPTH_TEST);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glBindVertexArray(vertexArray);
        glActiveTexture(GL_TEXTURE0);
        std::vector<GLuint> cleared;
        GLuint bound = ~0u, usedProgram = ~0u, usedTexture = ~0u;
        int blend = -1;
        for (const Run& run : runs)
        {
            if (run.framebuffer != bound)
            {
                glBindFramebuffer(GL_FRAMEBUFFER, run.framebuffer);
                glViewport(0, 0, run.width, run.height);
                bound = run.framebuffer;
                // A target is cleared before its first picture, as the game
                // does, unless an effect covers it whole.
                if (!run.effect && std::find(cleared.begin(), cleared.end(), bound) == cleared.end())
                    glClear(GL_COLOR_BUFFER_BIT);
                cleared.push_back(bound);
            }
            if (run.program != usedProgram)
                glUseProgram(usedProgram = run.program);
            if (run.texture != usedTexture)
                glBindTexture(GL_TEXTURE_2D, usedTexture = run.texture);
            if (static_cast<int>(run.blend) != blend)
            {
                blend = run.blend;
                if (run.blend)
                    glEnable(GL_BLEND);
                else
                    glDisable(GL_BLEND);
            }
            glDrawArrays(GL_TRIANGLES, run.first, run.count);
        }
        glBindVertexArray(0);
        glUseProgram(0);
        glEnable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        if (swap)
            glfwSwapBuffers(window);
        if (glGetError() != GL_NO_ERROR)
            throw std::runtime_error("the floor's frame failed");
    }

    struct Run
    {
        GLuint framebuffer;
        int width, height;
        GLuint texture, program;
        bool blend;
        GLint first;
        GLsizei count;
        bool effect;
    };
    std::vector<std::unique_ptr<Bench::BareTarget>> targets;
    std::vector<GLuint> gameTargets;
    std::map<std::string, GLuint> programs;
    std::vector<Run> runs;
    GLuint vertexArray = 0, buffer = 0;
    int quads = 0;
};

Floor& TheFloor()
{
    static Floor* floor = [] {
        Battle& battle = TheBattle();
        // A whole frame first, so the draws recorded are those of every frame.
        battle.Frame(0.0f, true);
        Recording().clear();
        Renderer::drawRecorder = &Record;
        battle.Frame(0.0f, true);
        Renderer::drawRecorder = nullptr;
        auto* made = new Floor(Recording());
        // QUENNARY_BENCH_PICTURES=<prefix>: the game's frame and the floor's as PNGs.
        if (const char* prefix = std::getenv("QUENNARY_BENCH_PICTURES"))
        {
            const Window& window = *battle.engine->window;
            battle.Frame(0.0f, false);
            WritePicture(std::string(prefix) + "Game.png", window.framebufferWidth, window.framebufferHeight);
            glfwSwapBuffers(window.handle);
            made->Frame(window.handle, false);
            WritePicture(std::string(prefix) + "Floor.png", window.framebufferWidth, window.framebufferHeight);
            glfwSwapBuffers(window.handle);
        }
        return made;
    }();
    return *floor;
}

// The draws one game frame sends the driver, by entry point.
struct DriverDraws
{
    static inline int elements = 0, arrays = 0, elementsInstanced = 0, arraysInstanced = 0;
    static inline PFNGLDRAWELEMENTSPROC realElements = nullptr;
    static inline PFNGLDRAWARRAYSPROC realArrays = nullptr;
    static inline PFNGLDRAWELEMENTSINSTANCEDPROC realElementsInstanced = nullptr;
    static inline PFNGLDRAWARRAYSINSTANCEDPROC realArraysInstanced = nullptr;

    static int Count(Battle& battle)
    {
        elements = arrays = elementsInstanced = arraysInstanced = 0;
        realElements = glad_glDrawElements;
        realArrays = glad_glDrawArrays;
        realElementsInstanced = glad_glDrawElementsInstanced;
        realArraysInstanced = glad_glDrawArraysInstanced;
        glad_glDrawElements = [](GLenum m, GLsizei c, GLenum t, const void* i) {
            ++elements;
            realElements(m, c, t, i);
        };
        glad_glDrawArrays = [](GLenum m, GLint f, GLsizei c) {
            ++arrays;
            realArrays(m, f, c);
        };
        glad_glDrawElementsInstanced = [](GLenum m, GLsizei c, GLenum t, const void* i, GLsizei n) {
            ++elementsInstanced;
            realElementsInstanced(m, c, t, i, n);
        };
        glad_glDrawArraysInstanced = [](GLenum m, GLint f, GLsizei c, GLsizei n) {
            ++arraysInstanced;
            realArraysInstanced(m, f, c, n);
        };
        battle.Frame(0.0f, true);
        glad_glDrawElements = realElements;
        glad_glDrawArrays = realArrays;
        glad_glDrawElementsInstanced = realElementsInstanced;
        glad_glDrawArraysInstanced = realArraysInstanced;
        return elements + arrays + elementsInstanced + arraysInstanced;
    }
};

void Counters(benchmark::State& state)
{
    const Battle& battle = TheBattle();
    const Floor& floor = TheFloor();
    state.counters["draws"] = static_cast<double>(Recording().size());
    state.counters["floor_runs"] = static_cast<double>(floor.runs.size());
    static const int driverDraws = DriverDraws::Count(TheBattle());
    state.counters["game_driver_draws"] = driverDraws;
    state.counters["units"] = battle.unitsOnBoard;
    state.counters["hand"] = battle.handCards;
    state.counters["particles"] = battle.particles;
}

void BM_BattleGame(benchmark::State& state)
{
    Battle& battle = TheBattle();
    TheFloor();
    for (auto _ : state)
        battle.Frame(0.0f, true);
    Counters(state);
}

void BM_BattleFloor(benchmark::State& state)
{
    Battle& battle = TheBattle();
    Floor& floor = TheFloor();
    for (auto _ : state)
        floor.Frame(battle.engine->window->handle);
    Counters(state);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// The game's frame and the floor's alternately, each timed to its swap's end.
void BM_BattleSideBySide(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    Battle& battle = TheBattle();
    Floor& floor = TheFloor();
    std::vector<double> game, bare;
    for (auto _ : state)
    {
        glFinish();
        Clock::time_point start = Clock::now();
        battle.Frame(0.0f, true);
        glFinish();
        game.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        start = Clock::now();
        floor.Frame(battle.engine->window->handle);
        glFinish();
        bare.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    state.counters["game_ms"] = Median(game);
    state.counters["floor_ms"] = Median(bare);
    state.counters["floor_ratio"] = Median(game) / Median(bare);
    state.counters["goal_ratio"] = 1.15;
    Counters(state);
}

void BM_BattleOurCode(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    Battle& battle = TheBattle();
    TheFloor();
    battle.Frame(0.0f, true);
    glFinish();
    std::vector<double> frames;
    {
        Bench::NoDriver stubs;
        for (auto _ : state)
        {
            const Clock::time_point start = Clock::now();
            battle.Frame(0.0f, false);
            frames.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
    }
    state.counters["median_ms"] = Median(frames);
    state.counters["goal_ms"] = 1.0;
    Counters(state);
}
// The same with time going on at 60 frames a second, as in play: the sparks
// move and die and every unit bursts again each half second, the ship's
// skeleton plays its idle. Last, as it changes the board's picture.
void BM_BattleOurCodeInPlay(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    Battle& battle = TheBattle();
    TheFloor();
    battle.Frame(0.0f, true);
    glFinish();
    auto* field = battle.Find<Battlefield>("Battlefield");
    std::vector<GameObject*> units;
    for (const bool player : {true, false})
        for (int r = 0; r < field->rows; ++r)
            for (int c = 0; c < field->columns; ++c)
                if (UnitBehavior* unit = Battlefield::UnitOnNode(field->GetNodeObject(r, c, player)))
                    units.push_back(unit->GetOwner());
    std::vector<double> frames;
    double particles = 0.0;
    {
        Bench::NoDriver stubs;
        int frame = 0;
        for (auto _ : state)
        {
            if (frame++ % 30 == 0)
                for (GameObject* unit : units)
                    EventSystem::Send(unit, new PlayAnimationEvent("SparkBurst"));
            const Clock::time_point start = Clock::now();
            battle.Frame(kStep, false);
            frames.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            particles += battle.space->particleManager.liveCount;
        }
    }
    state.counters["median_ms"] = Median(frames);
    state.counters["goal_ms"] = 1.0;
    state.counters["mean_particles"] = particles / static_cast<double>(frames.size());
}
} // namespace

BENCHMARK(BM_BattleSideBySide)
    ->Name("BM_Battle/SideBySide")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(200);
BENCHMARK(BM_BattleGame)->Name("BM_Battle/Game")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BattleFloor)->Name("BM_Battle/Floor")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BattleOurCode)->Name("BM_Battle/OurCode")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BattleOurCodeInPlay)
    ->Name("BM_Battle/OurCodeInPlay")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3000);
