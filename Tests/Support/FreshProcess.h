#pragma once

namespace Halvern::Testing
{

// Runs the current case again alone in a fresh process of this test program and makes
// its verdict this one's: skipped when it passed there, a fatal failure with its output
// when it failed. For what a process can do only once (a singleton built from a file,
// the audio output). The caller returns at once after it.
void RunCaseAlone();

// True when this process runs no other case; otherwise the case runs alone elsewhere
// (RunCaseAlone) and this returns false.
[[nodiscard]] bool RunningAlone();

} // namespace Halvern::Testing
