#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <functional>
#include <string>

namespace Halvern
{

// Two-word xorshift generator (Marsaglia; shifts 8, 9, 22) seeded from a
// 13-character seed code, or afresh from the system with "Random Seed".
class Random
{
public:
    explicit Random(const std::string& seedText);

    // "Random Seed" seeds afresh; any other text must be a valid seed code, else
    // a fresh seed replaces it silently. Then 1000 warm-up steps.
    void SetSeed(const std::string& seedText);

    // One generator step; the new second state word.
    std::uint32_t Next();

    // Uniform in [lo, hi] by rejection; needs lo <= hi. lo == hi takes no step.
    unsigned int Range(unsigned int lo, unsigned int hi);
    // Uniform from lo to hi (hi included by rounding); one step.
    float Range(float lo, float hi);

    // Integer bounds of any type, so Range(0, n - 1) picks the unsigned form.
    template <std::integral A, std::integral B> unsigned int Range(A lo, B hi)
    {
        return Range(static_cast<unsigned int>(lo), static_cast<unsigned int>(hi));
    }
    template <std::floating_point A, std::floating_point B> float Range(A lo, B hi)
    {
        return Range(static_cast<float>(lo), static_cast<float>(hi));
    }

    // Fresh state words from the seed provider when one is installed, else from the
    // system (clocks when it fails), then their code into `seed`.
    void RandomizeSeed();

    // Hands out the state words of every fresh seed. Tests install one so that draws
    // seeded from "Random Seed" are exact; the game never does. Zero words are
    // replaced as for any seed.
    using SeedProvider = std::function<std::array<std::uint32_t, 2>()>;
    // An empty provider goes back to the system's source.
    static void SetSeedProvider(SeedProvider provider);
    static bool HasSeedProvider();
    // State words from `seed`; throws std::runtime_error for a bad seed code.
    void DecodeSeed();
    // The seed code of the current state words into `seed`.
    void EncodeSeed();

    // The code of the state before the warm-up, or the valid text last given to SetSeed.
    std::string seed;
    std::uint32_t x = 0;
    // Also the latest output.
    std::uint32_t y = 0;
};

// The generator particle spawning draws from; seeded afresh at start-up.
extern Random globalRandom;

} // namespace Halvern
