#pragma once

#include "SerializeField.h"

namespace Halvern
{

// A scalar member: float, bool, int or unsigned int. Each accepts only its own
// kind of JSON literal, so 1 is no float (write 1.0) and 3.0 is no int.
template <typename T> class SerializeSimple : public SerializeField
{
public:
    SerializeSimple(const std::string& name, T* member);

    void Read(const JsonValue& value) override { SetValue(value); }
    void Write(JsonValue& target, JsonAllocator& allocator) override;
    bool DrawEditor() override;
    void SetValue(const JsonValue& value) override;
    JsonValue& GetValue() override;

    T* member;
};

extern template class SerializeSimple<float>;
extern template class SerializeSimple<bool>;
extern template class SerializeSimple<int>;
extern template class SerializeSimple<unsigned int>;

} // namespace Halvern
