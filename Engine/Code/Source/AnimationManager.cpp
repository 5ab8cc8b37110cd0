/*
 * Hands out animations by name, reading each file on the first request and answering later ones
 * from a map. The manager owns what it loads, so callers keep plain pointers that they must not
 * delete. A failed load yields null instead of an exception, and callers have to check for it.
 */
#include "AnimationManager.h"

#include "Animation.h"
#include "Logger.h"
#include "Parser.h"

#include <exception>
#include <memory>

namespace Halvern
{

AnimationManager* AnimationManager::GetInstance()
{
    static AnimationManager instance;
    return &instance;
}

AnimationManager::~AnimationManager()
{
    Clear();
}

// Deletes the animations, so pointers obtained from Get dangle afterwards; the next Get of a name
// reads its file again.
void AnimationManager::Clear()
{
    for (auto& [name, animation] : animations)
        delete animation;
    animations.clear();
}

Animation* AnimationManager::Get(const std::string& name)
{
    const auto found = animations.find(name);
    if (found != animations.end())
        return found->second;
    Animation* animation = Load(name);
    // A null result is stored too: a name that failed is neither read nor warned about again until
    // Clear.
    animations.emplace(name, animation);
    return animation;
}

Animation* AnimationManager::Load(const std::string& name)
{
    if (name.empty())
        return nullptr;
    // Owned here until it is read, so a file that fails leaks nothing.
    auto animation = std::make_unique<Animation>();
    const std::string path = kFolder + name + kExtension;
    HV_LOG(Logger::INFO, "Attempting to read animation ", path);
    try
    {
        Parser parser(path);
        Parser::Read(animation.get(), parser.root, parser.path);
    }
    catch (const std::exception&)
    {
        HV_LOG(Logger::WARNING, "EXCEPTION: Tried to read an animation file that isn't available.");
        return nullptr;
    }
    if (animation->delays.size() < animation->patterns.size())
        HV_LOG(Logger::WARNING, "The animation ", path, " names ", animation->patterns.size(),
               " particle patterns but ", animation->delays.size(), " delays; the others start at once.");
    return animation.release();
}

} // namespace Halvern
