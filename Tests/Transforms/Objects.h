#pragma once

// Game objects built by hand for the transform, collider and physics tests.

#include "GameObject.h"
#include "Json.h"
#include "Transform.h"

#include <glm/vec2.hpp>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Halvern::Testing
{

// Objects outside any space, deleted with the holder.
class Objects
{
public:
    Objects() = default;
    Objects(const Objects&) = delete;
    Objects& operator=(const Objects&) = delete;
    ~Objects()
    {
        for (GameObject* object : all)
            delete object;
    }

    GameObject* Make(const std::string& name)
    {
        all.push_back(new GameObject(name));
        return all.back();
    }

    // An object with a fresh Transform as its only component.
    Transform* MakeTransform(const std::string& name)
    {
        Transform* transform = new Transform();
        Make(name)->AddComponent(transform);
        return transform;
    }

private:
    std::vector<GameObject*> all;
};

inline JsonDocument ParseJson(const char* text)
{
    JsonDocument document;
    document.Parse<rapidjson::kParseIterativeFlag>(text);
    EXPECT_FALSE(document.HasParseError()) << text;
    return document;
}

inline void ExpectNear(glm::vec2 actual, glm::vec2 expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
}

} // namespace Halvern::Testing
