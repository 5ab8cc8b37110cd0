#include "PreviewScope.h"

#include "Battlefield.h"
#include "EventSystem.h"
#include "Logger.h"
#include "Space.h"

#include <exception>

namespace Halvern
{

PreviewScope::PreviewScope(Battlefield& battlefield, Space* space)
    : battlefield(battlefield), space(space), unwinding(std::uncaught_exceptions())
{
    // Marked first, so that a preview asked for while the start is heard does not run.
    battlefield.simulating = true;
    try
    {
        EventSystem::Send(space, new NamedEvent("StartSimulation"));
    }
    catch (...)
    {
        // Those that heard the start restore what they saved; the others have nothing to restore.
        try
        {
            EventSystem::Send(space, new NamedEvent("EndSimulation"));
        }
        catch (const std::exception& e)
        {
            HV_LOG(Logger::ERROR, "Ending the combat preview failed: ", e.what());
        }
        Clear();
        throw;
    }
    SimulationRunning = true;
}

PreviewScope::~PreviewScope() noexcept(false)
{
    // Whatever the end's listeners do, the marks are cleared.
    struct Clearing
    {
        PreviewScope& scope;
        ~Clearing() { scope.Clear(); }
    } clearing{*this};
    if (std::uncaught_exceptions() == unwinding)
    {
        EventSystem::Send(space, new NamedEvent("EndSimulation"));
        return;
    }
    // Already unwinding: a second exception would end the program.
    try
    {
        EventSystem::Send(space, new NamedEvent("EndSimulation"));
    }
    catch (const std::exception& e)
    {
        HV_LOG(Logger::ERROR, "Ending the combat preview failed: ", e.what());
    }
}

void PreviewScope::Clear()
{
    battlefield.simulating = false;
    SimulationRunning = false;
}

} // namespace Halvern
