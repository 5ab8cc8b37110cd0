#include "Engine.h"
#include "Archetypes.h"
#include "Logger.h"
#include "Window.h"

#include <gtest/gtest.h>

using namespace Halvern;

// Builds the list by hand so no window system is needed.
TEST(Engine, FindSystemMatchesObjectNames)
{
    Engine* engine = Engine::GetInstance();
    engine->window = new Window("Quennary");
    engine->systems = {Logger::GetInstance(), Archetypes::GetInstance()};
    EXPECT_EQ(engine->FindSystem("Window"), engine->window);
    EXPECT_EQ(engine->FindSystem("ArchetypeSystem"), Archetypes::GetInstance());
    EXPECT_EQ(engine->FindSystem("Logger"), Logger::GetInstance());
    EXPECT_EQ(engine->FindSystem("Archetypes"), nullptr);
    EXPECT_EQ(engine->FindSystem("logger"), nullptr);
    delete engine->window;
    engine->window = nullptr;
}

TEST(Engine, ReportExceptionWritesTheLogAndTheMessageBox)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Engine::ReportException(std::runtime_error("boom"));
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("Something throw an exception and it wasn't handled, crashing the engine.\n"),
              std::string::npos);
    EXPECT_NE(out.find("An error ocurred in the engine!\nPlease check the info log for more details:\n\nboom\n"),
              std::string::npos);
    EXPECT_EQ(err, "An error occurred within Halvern\n"
                   "An error ocurred in the engine!\nPlease check the info log for more details:\n\nboom\n");
}
