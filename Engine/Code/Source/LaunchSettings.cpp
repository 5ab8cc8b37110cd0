#include "LaunchSettings.h"

namespace Halvern
{

LaunchSettings* LaunchSettings::GetInstance()
{
    static LaunchSettings instance;
    return &instance;
}

LaunchSettings::LaunchSettings() : HalvernObject("LaunchSettings") {}

} // namespace Halvern
