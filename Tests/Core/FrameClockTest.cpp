#include "FrameClock.h"
#include "TimeSystem.h"

#include <gtest/gtest.h>
#include <vector>

using namespace Halvern;

namespace
{
std::vector<bool> FixedSteps(const std::vector<float>& frames)
{
    FrameClock clock;
    std::vector<bool> steps;
    for (float dt : frames)
        steps.push_back(clock.AddFixedTime(dt));
    return steps;
}
} // namespace

TEST(FrameClock, FixedStepTable)
{
    struct Case
    {
        const char* what;
        std::vector<float> frames;
        std::vector<bool> steps;
    };
    const Case cases[] = {
        {"two 10 ms frames", {0.010f, 0.010f}, {false, true}},
        {"one 100 ms frame runs one step, then starts empty", {0.100f, 0.010f}, {true, false}},
        {"20 ms frames step every frame", {0.020f, 0.020f, 0.020f, 0.020f}, {true, true, true, true}},
        {"10 ms frames step every second frame",
         {0.010f, 0.010f, 0.010f, 0.010f, 0.010f, 0.010f},
         {false, true, false, true, false, true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FixedSteps(c.frames), c.steps) << c.what;
}

TEST(FrameClock, FixedStepDropsSurplusTime)
{
    FrameClock clock;
    clock.AddFixedTime(0.010f);
    EXPECT_TRUE(clock.AddFixedTime(0.010f));
    EXPECT_LE(clock.fixedAccumulator, 0.0);
    EXPECT_GT(clock.fixedAccumulator, -1e-6);
    EXPECT_TRUE(clock.AddFixedTime(0.100f));
    EXPECT_LE(clock.fixedAccumulator, 0.0);
}

TEST(FrameClock, FrameRateReportsOnceASecond)
{
    FrameClock clock;
    int reports = 0;
    for (int i = 0; i < 100; ++i)
        reports += clock.AddReportTime(0.010f);
    EXPECT_EQ(reports, 0) << "exactly 1.0 s is not above 1.0";
    EXPECT_TRUE(clock.AddReportTime(0.010f));
    EXPECT_EQ(clock.reportAccumulator, 0.0);
    for (int i = 0; i < 300; ++i)
        reports += clock.AddReportTime(0.020f);
    EXPECT_EQ(reports, 5);
}

namespace
{
double fakeNow = 0.0;
double FakeClock()
{
    return fakeNow;
}
} // namespace

TEST(TimeSystem, SamplesTheClock)
{
    TimeSystem* time = TimeSystem::GetInstance();
    EXPECT_EQ(time->GetName(), "TimeSystem");
    time->clock = FakeClock;
    fakeNow = 2.5;
    time->Init();
    EXPECT_EQ(time->previousTime, 2.5);
    EXPECT_EQ(time->currentTime, 2.5);
    EXPECT_EQ(time->totalTime, 2.5);

    fakeNow = 2.75;
    time->Update(0.0f);
    EXPECT_FLOAT_EQ(time->FrameTime(), 0.25f);
    EXPECT_EQ(time->totalTime, time->currentTime);

    time->Update(0.0f);
    EXPECT_EQ(time->FrameTime(), 0.0f) << "no time passed between two updates";
}
