/*
 * Gives every object a text identifier and keeps a registry from identifier to object.
 * Construction and copying both take a new identifier, and destruction removes it, so the
 * registry's plain pointers do not outlive their objects. The counter, prefix and registry form
 * one state shared by the whole program, with no locking.
 */
#include "HalvernObject.h"

#include <iostream>
#include <limits>
#include <stdexcept>
#include <unordered_map>

namespace Halvern
{

namespace
{
struct IdentifierState
{
    std::unordered_map<std::string, HalvernObject*> registry;
    std::uint64_t counter = 0;
    std::string prefix = "AAAA";

    IdentifierState()
    {
        // Set before reserve, which uses it to work out the bucket count: 1000 objects fit without
        // a rehash.
        registry.max_load_factor(1.0f);
        registry.reserve(1000);
    }
};

// Never destroyed: objects living in function-local statics may unregister
// themselves during program exit, after other statics are gone.
IdentifierState& State()
{
    static IdentifierState* state = new IdentifierState();
    return *state;
}
} // namespace

HalvernObject::HalvernObject(const std::string& name) : name(name), id(GenerateId(this)) {}

// A copy takes only the name; it starts with no parent and no listened events.
HalvernObject::HalvernObject(const HalvernObject& other)
    : parent(nullptr), listenedEvents(), name(other.name), id(GenerateId(this))
{}

HalvernObject& HalvernObject::operator=(const HalvernObject& other)
{
    // The identifier is the object's own and never changes.
    name = other.name;
    return *this;
}

HalvernObject::~HalvernObject()
{
    State().registry.erase(id);
    ++destroyedCount;
}

// Does the destructor's bookkeeping while the object still exists, after which FindById no longer
// finds it.
void HalvernObject::Retire()
{
    State().registry.erase(id);
    ++destroyedCount;
}

bool HalvernObject::IsListeningTo(const std::string& eventName) const
{
    for (const std::string& listened : listenedEvents)
        if (listened == eventName)
            return true;
    return false;
}

HalvernObject* HalvernObject::FindById(const std::string& id)
{
    auto& registry = State().registry;
    auto found = registry.find(id);
    return found == registry.end() ? nullptr : found->second;
}

// The registry is left as it is. An identifier generated a second time would take over the entry
// of the object that holds it.
void HalvernObject::SetIdentifierState(std::uint64_t counter, const std::string& prefix)
{
    State().counter = counter;
    State().prefix = prefix;
}

void HalvernObject::GetIdentifierState(std::uint64_t& counter, std::string& prefix)
{
    counter = State().counter;
    prefix = State().prefix;
}

std::string HalvernObject::GenerateId(HalvernObject* object)
{
    IdentifierState& state = State();
    // Tested before use, so the largest counter value is never handed out.
    if (state.counter == std::numeric_limits<std::uint64_t>::max())
    {
        if (state.prefix == "ZZZZ")
        {
            std::cout << "HOW THE HECK DID YOU DO THAT" << std::endl;
            throw std::runtime_error("ur crazy bro");
        }
        state.counter = 0;
        // Odometer over A..Z: bump the rightmost letter that is not Z.
        for (int i = static_cast<int>(state.prefix.size()) - 1; i >= 0; --i)
        {
            if (state.prefix[i] != 'Z')
            {
                // AAAZ becomes AABA: the third letter is raised and the Z after it returns to A.
                ++state.prefix[i];
                for (std::size_t j = i + 1; j < state.prefix.size(); ++j)
                    state.prefix[j] = 'A';
                break;
            }
        }
    }
    // The first identifier of a fresh run is AAAA_0.
    std::string id = state.prefix + "_" + std::to_string(state.counter);
    state.registry[id] = object;
    ++state.counter;
    return id;
}

} // namespace Halvern
