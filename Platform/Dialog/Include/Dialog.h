#pragma once

#include <string>

namespace Halvern::Dialog
{

// Icon and button flags, as a desktop message box takes them.
constexpr unsigned kWarningOk = 0x30;

// Tells the person at the machine about a fatal error. On Linux the caption and
// the text go to standard error and the call returns at once.
void ShowMessage(const std::string& caption, const std::string& text, unsigned flags);

} // namespace Halvern::Dialog
