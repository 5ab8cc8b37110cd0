/*
 * Prints a fatal error after flushing standard output, so earlier buffered text comes out first.
 */
#include "Dialog.h"

#include <cstdio>

namespace Halvern::Dialog
{

void ShowMessage(const std::string& caption, const std::string& text, unsigned)
{
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n%s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
}

} // namespace Halvern::Dialog
