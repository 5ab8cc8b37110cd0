#pragma once

#include "SerializeField.h"

namespace Halvern
{

// A fixed-length array member of float or int (positions, sizes, colours),
// stored as a JSON array of at least `count` numbers; extra elements are ignored.
template <typename T> class SerializeArray : public SerializeField
{
public:
    SerializeArray(const std::string& name, T* member, unsigned int count);

    void Read(const JsonValue& value) override { SetValue(value); }
    void Write(JsonValue& target, JsonAllocator& allocator) override;
    bool DrawEditor() override;
    void SetValue(const JsonValue& value) override;
    JsonValue& GetValue() override;

    // First element of the member array.
    T* member;
    unsigned int count;
    // Holds the elements of `value`.
    rapidjson::MemoryPoolAllocator<> allocator;
};

extern template class SerializeArray<float>;
extern template class SerializeArray<int>;

} // namespace Halvern
