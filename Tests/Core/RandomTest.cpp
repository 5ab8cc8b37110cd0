#include "Random.h"

#include <array>
#include <gtest/gtest.h>
#include <set>
#include <stdexcept>

using namespace Halvern;

namespace
{
// The generator step in its second written form, to check Next against.
struct Reference
{
    std::uint32_t s0, s1;
    std::uint32_t Next()
    {
        const std::uint32_t t = s0 ^ (s0 << 8);
        s0 = s1;
        s1 = (((s1 >> 13) ^ t) >> 9) ^ s1 ^ t;
        return s1;
    }
    unsigned int Range(unsigned int lo, unsigned int hi)
    {
        const std::uint32_t n = hi - lo + 1;
        if (n <= 1)
            return lo;
        std::uint32_t v = 0;
        for (int i = 0; i < 100; ++i)
        {
            v = Next() - 1;
            if (v <= 4294967295u - 4294967295u % n - 1)
                break;
        }
        return lo + v % n;
    }
};

Reference After(const Random& random)
{
    return {random.x, random.y};
}

bool ValidSeed(const std::string& seed)
{
    Random probe("0000000000000");
    probe.seed = seed;
    try
    {
        probe.DecodeSeed();
    }
    catch (const std::runtime_error&)
    {
        return false;
    }
    return true;
}
} // namespace

TEST(Random, SeedCodeDecodesAndEncodes)
{
    Random random("X0W0W040W0W0W");
    EXPECT_EQ(random.seed, "X0W0W040W0W0W");
    random.DecodeSeed();
    EXPECT_EQ(random.x, 1u);
    EXPECT_EQ(random.y, 1u);
    EXPECT_EQ(random.Next(), 256u);

    random.x = 1;
    random.y = 1;
    random.EncodeSeed();
    EXPECT_EQ(random.seed, "X0W0W040W0W0W");

    // Any state survives a trip through its code.
    for (std::uint64_t v : {0x0123456789abcdefull, 0xfedcba9876543210ull, 0x8000000000000001ull, 0xffffffffffffffffull})
    {
        random.x = static_cast<std::uint32_t>(v);
        random.y = static_cast<std::uint32_t>(v >> 32);
        random.EncodeSeed();
        ASSERT_EQ(random.seed.size(), 13u);
        for (char c : random.seed)
            EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) << random.seed;
        random.x = random.y = 0;
        random.DecodeSeed();
        EXPECT_EQ(random.x, static_cast<std::uint32_t>(v));
        EXPECT_EQ(random.y, static_cast<std::uint32_t>(v >> 32));
    }
}

TEST(Random, ZeroWordsAndTheLastCharactersLowBits)
{
    Random random("0000000000000");
    random.DecodeSeed();
    EXPECT_EQ(random.x, 0x2e95451eu);
    EXPECT_EQ(random.y, 0x2e95451eu);

    random.seed = "WWWWWWWWWWWWG"; // 16: only the low four bits count
    random.DecodeSeed();
    EXPECT_EQ(random.y, 0x2e95451eu);
    random.seed = "WWWWWWWWWWWWH"; // 17 counts as 1, as 'X' does
    random.DecodeSeed();
    EXPECT_EQ(random.x, 0x2e95451eu);
    EXPECT_EQ(random.y, 1u << 28);
    random.seed = "0000000000001";
    random.DecodeSeed();
    EXPECT_EQ(random.y, 1u << 28);
}

TEST(Random, BadSeedsThrowOnDecodeAndAreReplacedOnSeeding)
{
    Random random("0000000000000");
    const char* lengthText = "EXCEPTION: Invalid seed length. Seed must be 13 characters long.";
    const char* characterText =
        "EXCEPTION: Invalid characters in input seed. Characters must be 0-9 or A-Z (capitalized).";
    const struct
    {
        std::string seed;
        const char* thrown;
    } cases[] = {{"", lengthText},
                 {"X0W0W040W0W0", lengthText},
                 {"X0W0W040W0W0WW", lengthText},
                 {"x0W0W040W0W0W", characterText},
                 {"X0W0W040W0W0-", characterText},
                 {"X0W0W040W0 0W", characterText}};
    for (const auto& c : cases)
    {
        random.seed = c.seed;
        try
        {
            random.DecodeSeed();
            ADD_FAILURE() << c.seed;
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_STREQ(e.what(), c.thrown);
        }

        Random replaced(c.seed);
        EXPECT_NE(replaced.seed, c.seed);
        EXPECT_TRUE(ValidSeed(replaced.seed)) << replaced.seed;
    }
    // Eleven characters, but not the special text.
    Random lower("random seed");
    EXPECT_EQ(lower.seed.size(), 13u);
    EXPECT_TRUE(ValidSeed(lower.seed));
}

TEST(Random, SeedingWarmsUpAThousandStepsAndRepeats)
{
    Random random("K5Q0AB7V3Z9M4");
    Random decoded("0000000000000");
    decoded.seed = "K5Q0AB7V3Z9M4";
    decoded.DecodeSeed();
    Reference reference = After(decoded);
    for (int i = 0; i < 1000; ++i)
        reference.Next();
    EXPECT_EQ(random.x, reference.s0);
    EXPECT_EQ(random.y, reference.s1);

    Random again("K5Q0AB7V3Z9M4");
    for (int i = 0; i < 1000; ++i)
    {
        const std::uint32_t next = random.Next();
        ASSERT_EQ(next, again.Next());
        ASSERT_EQ(next, reference.Next());
    }
    again.SetSeed("K5Q0AB7V3Z9M5");
    EXPECT_NE(again.Next(), random.Next());
}

TEST(Random, RandomSeedIsFreshAndItsCodeReproducesIt)
{
    Random first("Random Seed");
    Random second("Random Seed");
    EXPECT_NE(first.seed, second.seed);
    EXPECT_TRUE(ValidSeed(first.seed));
    EXPECT_TRUE(ValidSeed(globalRandom.seed));

    Random replay(first.seed);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(replay.Next(), first.Next());
}

TEST(Random, SeedProviderReplacesTheSystemSourceUntilRemoved)
{
    std::uint32_t next = 0;
    Random::SetSeedProvider([&next]() { return std::array<std::uint32_t, 2>{0x1234u + next, 0u + next++}; });
    EXPECT_TRUE(Random::HasSeedProvider());
    Random first("Random Seed");
    Random bad("not a seed");
    Random again("Random Seed");
    Random::SetSeedProvider(nullptr);
    EXPECT_FALSE(Random::HasSeedProvider());

    // The provider's words are the state before the warm-up; a zero word is replaced.
    Random expected("Random Seed");
    expected.x = 0x1234u;
    expected.y = 0x2e95451eu;
    expected.EncodeSeed();
    EXPECT_EQ(first.seed, expected.seed);
    Random replay(expected.seed);
    EXPECT_EQ(replay.x, first.x);
    EXPECT_EQ(replay.y, first.y);
    EXPECT_NE(bad.seed, first.seed) << "a bad seed text also draws from the provider";
    EXPECT_NE(again.seed, bad.seed);

    Random fresh("Random Seed");
    Random fresh2("Random Seed");
    EXPECT_NE(fresh.seed, fresh2.seed) << "the system's source again";
}

TEST(Random, RangeDrawsByRejection)
{
    Random random("K5Q0AB7V3Z9M4");
    Reference reference = After(random);
    const std::uint32_t x = random.x, y = random.y;
    EXPECT_EQ(random.Range(5u, 5u), 5u);
    EXPECT_EQ(random.Range(0u, 4294967295u), 0u) << "the full range";
    EXPECT_EQ(random.x, x);
    EXPECT_EQ(random.y, y) << "no step taken";

    for (unsigned int n : {2u, 3u, 10u, 1000u, 2147483649u, 4294967295u})
        for (int i = 0; i < 200; ++i)
            ASSERT_EQ(random.Range(7u, 7u + n - 1), reference.Range(7u, 7u + n - 1)) << n;

    const int count = 3;
    const std::size_t size = 3;
    EXPECT_LT(random.Range(0, count - 1), 3u);
    EXPECT_LT(random.Range(0, size - 1), 3u);
}

TEST(Random, RangeIsUniform)
{
    Random random("K5Q0AB7V3Z9M4");
    const int bins = 10, draws = 100000;
    int counts[bins] = {};
    for (int i = 0; i < draws; ++i)
    {
        const unsigned int v = random.Range(3u, 3u + bins - 1);
        ASSERT_GE(v, 3u);
        ASSERT_LE(v, 3u + bins - 1);
        ++counts[v - 3];
    }
    double chiSquare = 0.0;
    const double expected = double(draws) / bins;
    for (int count : counts)
        chiSquare += (count - expected) * (count - expected) / expected;
    EXPECT_LT(chiSquare, 27.88) << "9 degrees of freedom, p = 0.001";
}

TEST(Random, FloatRangeScalesOneStep)
{
    Random random("K5Q0AB7V3Z9M4");
    for (int i = 0; i < 1000; ++i)
    {
        Random copy = random;
        const float u = static_cast<float>(copy.Next() - 1u) * 2.3283064e-10f;
        const float v = random.Range(-2.0f, 3.0f);
        ASSERT_EQ(v, u * 5.0f + -2.0f);
        ASSERT_GE(v, -2.0f);
        ASSERT_LE(v, 3.0f);
        ASSERT_EQ(random.y, copy.y);
    }
    EXPECT_FLOAT_EQ(random.Range(1.0, 1.0), 1.0f);
}
