#pragma once

#include "SerializeField.h"

#include <string>
#include <vector>

namespace Halvern
{

// A std::vector member of float, int or std::string, stored as a JSON array of any length.
template <typename T> class SerializeVector : public SerializeField
{
public:
    SerializeVector(const std::string& name, std::vector<T>* member);

    // Replaces the whole content; a bad element leaves the vector as it was.
    void Read(const JsonValue& value) override;
    // String elements refer to the vector's strings: valid while the vector is unchanged.
    void Write(JsonValue& target, JsonAllocator& allocator) override;
    bool DrawEditor() override;

    std::vector<T>* member;
};

extern template class SerializeVector<float>;
extern template class SerializeVector<int>;
extern template class SerializeVector<std::string>;

} // namespace Halvern
