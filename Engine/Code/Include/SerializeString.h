#pragma once

#include "SerializeField.h"

#include <string>

namespace Halvern
{

// A std::string member, stored as a JSON string.
class SerializeString : public SerializeField
{
public:
    SerializeString(const std::string& name, std::string* member);

    void Read(const JsonValue& value) override;
    // The written string refers to the member's characters: valid while the member is unchanged.
    void Write(JsonValue& target, JsonAllocator& allocator) override;
    bool DrawEditor() override;

    std::string* member;
};

} // namespace Halvern
