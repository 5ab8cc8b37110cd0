/*
 * Checks that a message dialog writes its caption and text to standard error, each ending its
 * line.
 */
#include "Dialog.h"

#include <gtest/gtest.h>

TEST(Dialog, WritesCaptionAndTextToStandardErrorWithoutWaiting)
{
    testing::internal::CaptureStderr();
    Halvern::Dialog::ShowMessage("Caption", "Line one\nLine two", Halvern::Dialog::kWarningOk);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Caption\nLine one\nLine two\n");
}
