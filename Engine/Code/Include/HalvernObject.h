#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Halvern
{

// Root of every engine system, space, object, component and resource.
// Each object gets a process-unique identifier and is findable by it
// from construction until destruction.
class HalvernObject
{
public:
    explicit HalvernObject(const std::string& name);
    HalvernObject(const HalvernObject& other);
    HalvernObject& operator=(const HalvernObject& other);
    virtual ~HalvernObject() = 0;

    virtual void Load() {}
    virtual void Init() {}
    virtual void Update(float dt) { (void)dt; }
    virtual void FixedUpdate(float dt) { (void)dt; }
    virtual void Draw() {}
    virtual void DebugDraw() {}
    virtual void Shutdown() {}
    virtual void Unload() {}

    const std::string& GetName() const { return name; }
    const std::string& GetId() const { return id; }

    bool IsListeningTo(const std::string& eventName) const;

    static HalvernObject* FindById(const std::string& id);
    // Objects destroyed so far. While it has not moved, an object once found by
    // FindById is still there, and a caller may skip the lookup.
    static std::uint64_t DestroyedCount() { return destroyedCount; }

    HalvernObject* parent = nullptr;
    std::vector<std::string> listenedEvents;

protected:
    std::string name;

private:
    // From here on the object counts as destroyed, though it is deleted later:
    // FindById misses it and the event system drops its handlers and its sends.
    void Retire();

    static std::string GenerateId(HalvernObject* object);
    // Let tests reach the end of the identifier space and come back.
    static void SetIdentifierState(std::uint64_t counter, const std::string& prefix);
    static void GetIdentifierState(std::uint64_t& counter, std::string& prefix);

    std::string id;
    static inline std::uint64_t destroyedCount = 0;

    friend struct IdentifierTestAccess;
    friend class GameObject;
};

} // namespace Halvern
