/*
 * Generates pseudo-random numbers from two 32-bit state words that can be written as a
 * 13-character seed code. SetSeed() fills the state from a code, or through RandomizeSeed() from
 * the installed provider, the random device or the clocks. It then runs warm-up steps, so the code
 * describes the state before them. Both Range() overloads draw from Next(), so each draw shifts
 * the results of later ones.
 */
#include "Random.h"

#include <chrono>
#include <random>
#include <stdexcept>
#include <utility>

namespace Halvern
{

Random globalRandom("Random Seed");

namespace
{
// Neither state word may be 0: the generator would get stuck.
constexpr std::uint32_t kZeroReplacement = 0x2e95451e;
constexpr int kWarmUpSteps = 1000;
constexpr int kSeedLength = 13;
constexpr int kMaxDraws = 100;

std::uint32_t NonZero(std::uint32_t word)
{
    return word == 0 ? kZeroReplacement : word;
}

Random::SeedProvider& InstalledSeedProvider()
{
    // Local to the function because globalRandom's constructor already asks for it during static
    // initialisation, when a later global would not be constructed yet.
    static Random::SeedProvider provider;
    return provider;
}

// 5-bit digit at position i of a seed code; -1 for an invalid character.
int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'V')
        return c - 'A' + 10;
    // W to Z are a second spelling of 0 to 3.
    if (c >= 'W' && c <= 'Z')
        return c - 'W';
    return -1;
}

// Digits 0 to 3 alternate in spelling by position: 2 is 'Y' at position 0 and '2' at position 1.
// DigitValue() reads both as 2.
char DigitChar(unsigned v, int position)
{
    if (v < 4)
        return static_cast<char>(position % 2 == 0 ? 'W' + v : '0' + v);
    if (v < 10)
        return static_cast<char>('0' + v);
    return static_cast<char>('A' + v - 10);
}
} // namespace

Random::Random(const std::string& seedText)
{
    SetSeed(seedText);
}

void Random::SetSeed(const std::string& seedText)
{
    if (seedText == "Random Seed")
    {
        RandomizeSeed();
    }
    else
    {
        seed = seedText;
        try
        {
            DecodeSeed();
        }
        catch (const std::runtime_error&)
        {
            // DecodeSeed() throws before touching x or y; the rejected text is replaced by the
            // code of the new random state.
            RandomizeSeed();
        }
    }
    for (int i = 0; i < kWarmUpSteps; ++i)
        Next();
}

std::uint32_t Random::Next()
{
    const std::uint32_t t = x ^ (x << 8);
    const std::uint32_t oldY = y;
    x = oldY;
    y = oldY ^ (oldY >> 22) ^ t ^ (t >> 9);
    return y;
}

unsigned int Random::Range(unsigned int lo, unsigned int hi)
{
    const std::uint32_t n = hi - lo + 1u;
    if (n <= 1)
        return lo;
    // Accepts only whole groups of n, so no remainder is favoured. For Range(1, 6), n is 6 and the
    // limit 4294967291, which leaves 4294967292 values, a multiple of 6; r = 8 then gives 1 + 2 =
    // 3. After kMaxDraws rejections the last draw is used anyway.
    const std::uint32_t limit = 4294967295u - (4294967295u % n) - 1u;
    std::uint32_t r = 0;
    for (int draw = 0; draw < kMaxDraws; ++draw)
    {
        r = Next() - 1u;
        if (r <= limit)
            break;
    }
    return lo + r % n;
}

float Random::Range(float lo, float hi)
{
    // The largest draws round up to 2^32 as floats, so u can be exactly 1 and hi itself can come
    // out.
    const float u = static_cast<float>(Next() - 1u) * 2.3283064e-10f;
    return u * (hi - lo) + lo;
}

void Random::SetSeedProvider(SeedProvider provider)
{
    // Only RandomizeSeed() reads the provider, so a generator that is already seeded keeps its
    // state.
    InstalledSeedProvider() = std::move(provider);
}

bool Random::HasSeedProvider()
{
    return static_cast<bool>(InstalledSeedProvider());
}

void Random::RandomizeSeed()
{
    if (const SeedProvider& provider = InstalledSeedProvider())
    {
        const std::array<std::uint32_t, 2> words = provider();
        x = NonZero(words[0]);
        y = NonZero(words[1]);
        EncodeSeed();
        return;
    }
    try
    {
        std::random_device source;
        do
            x = source();
        while (x == 0);
        do
            y = source();
        while (y == 0);
    }
    catch (const std::exception&)
    {
        using namespace std::chrono;
        // Fallback when the random device throws: the low 32 bits of the 100 ns and 10 microsecond
        // clock counts.
        const auto ticks =
            duration_cast<duration<std::int64_t, std::ratio<1, 10000000>>>(system_clock::now().time_since_epoch());
        const auto nanoseconds = duration_cast<std::chrono::nanoseconds>(steady_clock::now().time_since_epoch());
        x = NonZero(static_cast<std::uint32_t>(ticks.count()));
        y = NonZero(static_cast<std::uint32_t>(nanoseconds.count() / 10000));
    }
    EncodeSeed();
}

void Random::DecodeSeed()
{
    if (seed.size() != kSeedLength)
        throw std::runtime_error("EXCEPTION: Invalid seed length. Seed must be 13 characters long.");
    std::uint64_t v = 0;
    for (int i = 0; i < kSeedLength; ++i)
    {
        const int digit = DigitValue(seed[i]);
        if (digit < 0)
            throw std::runtime_error(
                "EXCEPTION: Invalid characters in input seed. Characters must be 0-9 or A-Z (capitalized).");
        // The first character is the lowest digit: 'A' at position 1 adds 10 * 32 = 320.
        v += static_cast<std::uint64_t>(digit) << (5 * i); // the last digit keeps only its low 4 bits
    }
    x = NonZero(static_cast<std::uint32_t>(v));
    y = NonZero(static_cast<std::uint32_t>(v >> 32));
}

void Random::EncodeSeed()
{
    const std::uint64_t v = (static_cast<std::uint64_t>(y) << 32) | x;
    seed.resize(kSeedLength);
    for (int i = 0; i < kSeedLength; ++i)
        seed[i] = DigitChar(static_cast<unsigned>((v >> (5 * i)) & 31u), i);
}

} // namespace Halvern
