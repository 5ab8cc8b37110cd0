// The game's own data in Assets as one whole: every file, game state, archetype, card
// list, animation, particle pattern, skeleton and sound that any data file names is
// there and reads without an error line; every card of every card list is an
// archetype; the way through the battles ends at the win screen; every achievement is
// awarded by some level.
#include "BattleSession.h"
#include "Capture.h"
#include "SoundFiles.h"

#include "Animation.h"
#include "Archetypes.h"
#include "AudioSystem.h"
#include "Font.h"
#include "GameObject.h"
#include "Json.h"
#include "Logger.h"
#include "Parser.h"
#include "ParticlePattern.h"
#include "ResourceManager.h"
#include "ShaderSource.h"
#include "SkeletonData.h"
#include "Space.h"
#include "SteamManager.h"
#include "Texture.h"
#include "TextureSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Halvern::Testing
{
namespace
{

namespace fs = std::filesystem;

// Keys whose texts name things other than files, by what they name.
const std::set<std::string> kArchetypeKeys = {
    "nodeArchetypeName", "deathVFXObject", "easySpawnPool", "mediumSpawnPool", "hardSpawnPool", "enemyOne",
    "enemyTwo",          "enemyThree",     "cardOne",       "cardTwo",         "cardThree",     "laneActions",
    "bossActions",       "cardsToAdd",     "unitsToSpawn",  "archetypeToSpawn"};
const std::set<std::string> kStateKeys = {"initGameState", "winSceneNames", "winSceneName", "sceneName"};
const std::set<std::string> kAnimationKeys = {"hitVFXName", "placeVFXName", "Action Card VFX", "buffVFXName",
                                              "Win or Lose VFX"};
const std::set<std::string> kPatternKeys = {"Particle Patterns"};
const std::set<std::string> kCardListKeys = {"cardListPaths"};
const std::set<std::string> kImageKeys = {"diffuseDir", "specularDir", "normalDir"};

// One text of a data file and the member it stands under (an array's entries under
// the array's key).
struct Named
{
    std::string file;
    std::string key;
    std::string text;
};

std::vector<Named> TextsOf(const std::string& file, const JsonValue& root)
{
    std::vector<Named> found;
    struct Item
    {
        const JsonValue* value;
        std::string key;
    };
    std::vector<Item> todo{{&root, ""}};
    while (!todo.empty())
    {
        const Item item = todo.back();
        todo.pop_back();
        if (item.value->IsString())
            found.push_back({file, item.key, item.value->GetString()});
        else if (item.value->IsArray())
            for (const JsonValue& entry : item.value->GetArray())
                todo.push_back({&entry, item.key});
        else if (item.value->IsObject())
            for (const auto& member : item.value->GetObject())
                todo.push_back({&member.value, member.name.GetString()});
    }
    return found;
}

std::string Slashes(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

bool IsPath(const std::string& text)
{
    return text.rfind("Assets/", 0) == 0 || text.rfind("Assets\\", 0) == 0;
}

bool IsAudioPath(const std::string& text)
{
    for (const char* prefix : {"event:/", "snapshot:/", "bus:/", "vca:/", "bank:/"})
        if (text.rfind(prefix, 0) == 0)
            return true;
    return false;
}

std::string Extension(const std::string& path)
{
    return fs::path(path).extension().string();
}

std::vector<std::string> Lines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

class GameData : public testing::Test
{
protected:
    void SetUp() override
    {
        // Every JSON data file of the game, and every text in it.
        for (const auto& entry : fs::recursive_directory_iterator("Assets"))
        {
            const std::string file = entry.path().generic_string();
            const std::string ext = Extension(file);
            if (!entry.is_regular_file() || !std::set<std::string>{".gstate", ".coglist", ".ptn", ".ani", ".hvt",
                                                                   ".meta", ".hvs", ".font", ".settings", ".skeleton"}
                                                 .count(ext))
                continue;
            if (ext == ".gstate")
                states.insert(fs::path(file).stem().string());
            try
            {
                Parser parser(file);
                for (Named& named : TextsOf(file, parser.root))
                    texts.push_back(std::move(named));
            }
            catch (const std::exception& error)
            {
                ADD_FAILURE() << file << ": " << error.what();
            }
        }
        for (const std::string& line : Lines("Assets/Audio/Project/Build/GUIDs.txt"))
            if (const auto space = line.find(' '); space != std::string::npos)
                audioPaths.insert(line.substr(space + 1));
    }

    std::vector<Named> Under(const std::set<std::string>& keys) const
    {
        std::vector<Named> found;
        for (const Named& named : texts)
            if (keys.count(named.key) && !named.text.empty())
                found.push_back(named);
        return found;
    }

    std::vector<Named> texts;
    std::set<std::string> states;
    std::set<std::string> audioPaths;
};

// Each file is read by the class that reads it in the game, on its own, with the
// log's errors caught; a file only another file reads (shader stages, skeleton
// exports, atlases, fonts, sounds) has to be there.
TEST_F(GameData, EveryFileNamedIsThereAndReadsWithoutAnError)
{
    std::set<std::string> paths;
    for (const Named& named : texts)
        if (IsPath(named.text))
        {
            const std::string path = Slashes(named.text);
            EXPECT_TRUE(fs::is_regular_file(path))
                << named.file << " names " << named.text << " (" << named.key << "), which is not there";
            // A texture source reads its own images.
            if (!kImageKeys.count(named.key))
                paths.insert(path);
        }
    ASSERT_FALSE(paths.empty());
    ResourceManager* resources = ResourceManager::GetInstance();
    for (const std::string& path : paths)
    {
        if (!fs::is_regular_file(path))
            continue;
        SCOPED_TRACE(path);
        LogCapture errors(Logger::ERROR);
        const std::string ext = Extension(path);
        try
        {
            // An image is named bare only where its texture source is its path and ".meta".
            if (ext == ".meta" || ext == ".hvt")
                resources->Get<TextureSource>(path);
            else if (ext == ".png")
            {
                EXPECT_TRUE(fs::is_regular_file(path + ".meta"));
                if (fs::is_regular_file(path + ".meta"))
                    resources->Get<TextureSource>(path + ".meta");
            }
            else if (ext == ".hvs")
                resources->Get<ShaderSource>(path);
            else if (ext == ".font")
                resources->Get<Font>(path);
            else if (ext == ".skeleton")
                resources->Get<SkeletonData>(path);
            else if (ext == ".ptn")
            {
                ParticlePattern pattern;
                Parser parser(path);
                Parser::Read(&pattern, parser.root);
            }
        }
        catch (const std::exception& error)
        {
            ADD_FAILURE() << error.what();
        }
        EXPECT_EQ(errors.Text(), "");
    }
    resources->Shutdown();
}

TEST_F(GameData, EveryAnimationAndParticlePatternNamedIsThere)
{
    const std::vector<Named> animations = Under(kAnimationKeys);
    ASSERT_FALSE(animations.empty());
    for (const Named& named : animations)
    {
        const std::string path = "Assets/Animation/" + named.text + ".ani";
        EXPECT_TRUE(fs::is_regular_file(path))
            << named.file << " names the animation \"" << named.text << "\" (" << named.key << ")";
    }
    for (const Named& named : Under(kPatternKeys))
    {
        EXPECT_TRUE(fs::is_regular_file("Assets/ParticlePatterns/" + named.text + ".ptn"))
            << named.file << " names the particle pattern \"" << named.text << "\"";
    }
}

TEST_F(GameData, EverySoundNamedIsInTheAudioProjectsList)
{
    ASSERT_FALSE(audioPaths.empty());
    for (const Named& named : texts)
    {
        if (!IsAudioPath(named.text))
            continue;
        EXPECT_TRUE(audioPaths.count(named.text)) << named.file << " names " << named.text << " (" << named.key << ")";
    }
}

TEST_F(GameData, EveryGameStateNamedIsThere)
{
    for (const Named& named : Under(kStateKeys))
        EXPECT_TRUE(states.count(named.text))
            << named.file << " names the game state \"" << named.text << "\" (" << named.key << ")";
}

// The card set uses every keyword, effect trigger, effect kind and action-card class
// the game has: some archetype sets each (a unit's own keyword, or a card or an effect
// that grants it).
TEST_F(GameData, TheCardSetUsesEveryKeywordTriggerKindAndActionClass)
{
    // Component and key of every field some archetype sets (true, or a number not 0),
    // and every component class some archetype carries.
    std::set<std::string> set;
    std::set<std::string> classes;
    Parser list("Assets/Archetypes.coglist");
    for (const auto& archetype : list.root["ArchetypeSystem"]["Archetypes"].GetObject())
    {
        if (!archetype.value.HasMember("Components"))
            continue;
        for (const auto& component : archetype.value["Components"].GetObject())
        {
            const std::string name = component.name.GetString();
            classes.insert(name);
            if (!component.value.IsObject())
                continue;
            for (const auto& field : component.value.GetObject())
            {
                const JsonValue& value = field.value;
                const bool on = (value.IsBool() && value.GetBool()) || (value.IsInt() && value.GetInt() > 0);
                if (on)
                    set.insert(name + "." + field.name.GetString());
            }
        }
    }
    auto anyOf = [&](const std::vector<std::string>& fields) {
        for (const std::string& field : fields)
        {
            const auto dot = field.find('.');
            const std::string component = field.substr(0, dot);
            const std::string key = field.substr(dot + 1);
            for (const std::string& name : set)
                if (name.rfind(component, 0) == 0 && name.size() > key.size() &&
                    name.compare(name.size() - key.size() - 1, std::string::npos, "." + key) == 0)
                    return true;
        }
        return false;
    };
    // A component prefix ("Effect" matches every effect leaf), then the key.
    const std::map<std::string, std::vector<std::string>> keywords = {
        {"Striker", {"ActionCardBuffs.addStriker", "ActionCardTemporary.tempStriker", "Fighter.addStriker"}},
        {"Lightspeed", {"UnitBehavior.lightspeed", "ActionCardBuffs.lightspeed", "ActionCardTemporary.tempLightspeed"}},
        {"Piercing", {"UnitBehavior.piercing", "ActionCardBuffs.piercing", "ActionCardTemporary.tempPiercing"}},
        {"Super Piercing", {"UnitBehavior.superPiercing"}},
        {"Ranged", {"UnitBehavior.ranged", "ActionCardBuffs.ranged"}},
        {"Conservation", {"UnitBehavior.conservation", "ActionCardBuffs.conservation"}},
        {"Rebirth", {"UnitBehavior.rebirth"}},
        {"Unbreakable", {"UnitBehavior.unbreakable", "ActionCardBuffs.addUnbreakable"}},
        {"Gravity", {"ActionCardDebuffs.addGravity", "UnitBehavior.gravity"}},
        {"Shock", {"ActionCardDebuffs.addShock", "UnitBehavior.shock"}},
        {"Growth", {"ActionCardBuffs.addGrowth", "GrowthBuff.growth"}},
        {"Starlight", {"ActionCardBuffs.addStarlight", "StarlightBuff.starlight"}},
        {"Acid", {"ActionCardDebuffs.addAcid", "AcidDebuff.acid"}},
        {"Abyssal", {"CardInfo.abyssal"}},
        {"Reprogram", {"ActionCardDebuffs.reprogram"}},
        {"Whole row", {"CardInfo.affectsWholeRow"}},
    };
    for (const auto& [keyword, fields] : keywords)
    {
        std::vector<std::string> withEffects = fields;
        // Effects grant keywords too: a Buff's or a Debuff's key of the same name.
        for (const std::string& field : fields)
            for (const char* trigger : {"Fighter", "Memento", "Reaction", "Retaliate", "Undefeated"})
                if (field.rfind("ActionCard", 0) == 0)
                    withEffects.push_back(trigger + field.substr(field.find('.')));
        EXPECT_TRUE(anyOf(withEffects)) << "no card uses " << keyword;
    }
    for (const char* trigger : {"Fighter", "Memento", "Reaction", "Retaliate", "Undefeated"})
        EXPECT_TRUE(std::any_of(classes.begin(), classes.end(),
                                [&](const std::string& c) { return c.rfind(std::string(trigger) + "Effect", 0) == 0; }))
            << "no card's effect is triggered by " << trigger;
    for (const char* kind : {"Buff", "Debuff", "Damage", "Stats", "Utility"})
        EXPECT_TRUE(std::any_of(classes.begin(), classes.end(),
                                [&](const std::string& c) {
                                    return c.find("Effect" + std::string(kind)) != std::string::npos &&
                                           c.size() == c.find("Effect" + std::string(kind)) + 6 + std::strlen(kind);
                                }))
            << "no card has an effect of the kind " << kind;
    for (const char* action : {"ActionCardBuffs", "ActionCardDebuffs", "ActionCardStats", "ActionCardExecute",
                               "ActionCardTemporary", "ActionCardUtility", "NonTargetedAction"})
        EXPECT_TRUE(classes.count(action)) << "no card is a " << action;
}

// Every archetype and every card, read and copied as the game copies them, with the
// component factory of the game: nothing logs an error.
class GameArchetypes : public GameData
{
protected:
    void SetUp() override
    {
        GameData::SetUp();
        session.Open(BattleSession::Root(), "");
    }
    void TearDown() override { session.Close(); }
    BattleSession session;
};

TEST_F(GameArchetypes, EveryArchetypeAndEveryCardOfEveryCardListReadsAndCopies)
{
    std::set<std::string> names;
    for (const Named& named : Under(kArchetypeKeys))
        names.insert(named.text);
    std::vector<Named> lists = Under(kCardListKeys);
    ASSERT_FALSE(lists.empty());
    for (const Named& list : lists)
    {
        const std::vector<std::string> cards = Lines(Slashes(list.text));
        EXPECT_FALSE(cards.empty()) << list.text;
        names.insert(cards.begin(), cards.end());
    }
    const Parser archetypes("Assets/Archetypes.coglist");
    for (const auto& [name, _] : archetypes.root["ArchetypeSystem"]["Archetypes"].GetObject())
        names.insert(name.GetString());
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        LogCapture errors(Logger::ERROR);
        try
        {
            delete new GameObject(*Archetypes::GetArchetype(name));
        }
        catch (const std::exception& error)
        {
            ADD_FAILURE() << error.what();
        }
        EXPECT_EQ(errors.Text(), "");
    }
}

// Every card sounds as the others do: each archetype that is a card carries its sounds.
TEST_F(GameData, EveryCardCarriesItsSounds)
{
    const Parser archetypes("Assets/Archetypes.coglist");
    int cards = 0;
    for (const auto& [name, archetype] : archetypes.root["ArchetypeSystem"]["Archetypes"].GetObject())
    {
        const auto components = archetype.FindMember("Components");
        if (components == archetype.MemberEnd() || !components->value.HasMember("CardInfo"))
            continue;
        ++cards;
        EXPECT_TRUE(components->value.HasMember("CardSfx")) << name.GetString() << " has no card sounds";
    }
    EXPECT_GT(cards, 0);
}

// Every game state there opens in a space of its own, headless, without an error line.
TEST_F(GameData, EveryGameStateOpensWithoutAnError)
{
    ASSERT_FALSE(states.empty());
    for (const std::string& state : states)
    {
        SCOPED_TRACE(state);
        LogCapture errors(Logger::ERROR);
        // The menus and battles play music: the game's audio project, on a silent device.
        ASSERT_TRUE(UseNullAudioDevice());
        AudioSystem::GetInstance()->Init();
        BattleSession session;
        session.Open(BattleSession::Root(), state);
        session.Step(2);
        session.Close();
        AudioSystem::GetInstance()->Shutdown();
        EXPECT_EQ(errors.Text(), "");
    }
}

// From the tutorial, each battle's win leads to the next battle, and the last to the
// win screen; every battle is on the way.
TEST_F(GameData, TheWayThroughLeadsFromTheTutorialToTheWinScreen)
{
    std::map<std::string, std::vector<std::string>> next;
    for (const Named& named : Under({"winSceneNames", "winSceneName"}))
        next[fs::path(named.file).stem().string()].push_back(named.text);
    std::vector<std::string> way{"Tutorial"};
    while (way.back() != "WinScreen" && way.size() <= states.size())
    {
        const auto found = next.find(way.back());
        ASSERT_NE(found, next.end()) << way.back() << " names no win scene";
        ASSERT_EQ(found->second.size(), 1u) << way.back() << " leads on to more than one state";
        way.push_back(found->second.front());
    }
    ASSERT_EQ(way.back(), "WinScreen");
    for (const auto& [level, _] : next)
        // The developers' level is reached by hand only.
        if (level != "TestBattle")
            EXPECT_NE(std::find(way.begin(), way.end(), level), way.end()) << level << " is off the way through";
    std::string text;
    for (const std::string& step : way)
        text += (text.empty() ? "" : " > ") + step;
    RecordProperty("way", text);
}

// Every achievement the game knows is awarded by some level's data, and every award
// the data names is one the game knows.
TEST_F(GameData, EveryAchievementIsAwardedBySomeLevel)
{
    std::set<std::string> known;
    for (const auto& entry : EnumNames<SteamManager::Achievement>::names)
        known.insert(entry.name);
    std::set<std::string> awarded;
    for (const Named& named : Under({"achievement"}))
        awarded.insert(named.text);
    for (const std::string& name : awarded)
        EXPECT_TRUE(known.count(name)) << name << " is no achievement";
    for (const std::string& name : known)
        EXPECT_TRUE(awarded.count(name)) << name << " is awarded by no level";
}

} // namespace
} // namespace Halvern::Testing
