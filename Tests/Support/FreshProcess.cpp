/*
 * Reruns the current test by starting this same executable with a filter for that one case, then
 * turns the child's exit status and output into a skip or a failure.
 */
#include "FreshProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace Halvern::Testing
{

void RunCaseAlone()
{
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(info->test_suite_name()) + "." + info->name();
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command = "'" + self + "' '--gtest_filter=" + name + "' 2>&1";
    std::string output;
    int status = -1;
    if (std::FILE* child = popen(command.c_str(), "r"))
    {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, child)) > 0;)
            output.append(buffer, n);
        status = pclose(child);
    }
    // Status 0 is not enough, because a skipped case or a filter that matches nothing also exits
    // with 0.
    if (status == 0 && output.find("[  PASSED  ] 1 test.") != std::string::npos)
        GTEST_SKIP() << "passed alone in a fresh process";
    // Fatal, so a fixture's SetUp keeps the body from running.
    FAIL() << "alone in a fresh process it failed:\n" << output;
}

bool RunningAlone()
{
    // The filtered child has a count of 1 and stops here, which prevents endless respawning.
    if (testing::UnitTest::GetInstance()->test_to_run_count() == 1)
        return true;
    RunCaseAlone();
    return false;
}

} // namespace Halvern::Testing
