// The game's own files for the animations the unit effects and their stacks play:
// every name has its file, read whole, and every pattern it starts has its own.
#include "Json.h"
#include "Parser.h"

#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <string>

using namespace Halvern;

namespace
{

TEST(EffectAnimationFiles, EveryEffectAnimationIsParticlesWithItsPatterns)
{
    // The asset paths start at the working directory, so the test has to run from the folder that
    // holds Assets.
    const std::filesystem::path root = std::filesystem::current_path();
    for (const std::string name :
         {"ev_active_growth_002", "ev_passivegrowth_001", "xqorbin healing spine 3", "xqorbin Starlight Passive",
          "VZ Acid VFX 01 Static_", "VZ Acid VFX 02 Active", "VZ Gravity VFX 01 Static", "VZ Gravity VFX Static 04",
          "VZ TestShock", "VZ Shock VFX 01", "VZ Lightspeed VFX 02 Left", "VZ Lightspeed VFX 01 Left",
          "xqorbin unbreakable static", "xqorbin unbreakable"})
    {
        // Adds the animation's name to the failures reported below, since one loop body serves the
        // whole list.
        SCOPED_TRACE(name);
        const std::filesystem::path file = root / "Assets/Animation" / (name + ".ani");
        // A missing file ends the whole test here, so the names after it in the list go unchecked.
        ASSERT_TRUE(std::filesystem::exists(file));
        try
        {
            Parser animation(file.string());
            const JsonValue& data = animation.root["Animation"];
            EXPECT_STREQ(data["Spine Animation Name"].GetString(), "None");
            const JsonValue& patterns = data["Particle Patterns"];
            ASSERT_GT(patterns.Size(), 0u);
            // Delays beyond the last pattern are allowed: three patterns with four delays pass,
            // three with two fail.
            EXPECT_GE(data["Particle Pattern Delays"].Size(), patterns.Size());
            for (const JsonValue& pattern : patterns.GetArray())
            {
                const std::string patternName = pattern.GetString();
                // The file name is the pattern's name as the animation spells it, plus the
                // extension.
                Parser read((root / "Assets/ParticlePatterns" / (patternName + ".ptn")).string());
                EXPECT_TRUE(read.root.HasMember("ParticlePattern")) << patternName;
            }
        }
        catch (const std::exception& error)
        {
            // An exception thrown while reading either kind of file fails this name only, and the
            // loop goes on to the next.
            ADD_FAILURE() << error.what();
        }
    }
}

} // namespace
