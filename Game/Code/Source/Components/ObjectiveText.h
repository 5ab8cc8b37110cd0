#pragma once

#include "Component.h"

#include <string>

namespace Halvern
{

class EncounterEnemySpawner;
class Text;

// The encounter's goal with its progress on its object's Text: "preText", the
// enemies killed, "/", the number to defeat, "postText".
class ObjectiveText : public Component
{
public:
    ObjectiveText();
    // The two texts; the references start null.
    ObjectiveText(const ObjectiveText& other);
    ~ObjectiveText() override;

    // Finds its Text and the spawner of the space object "Battlefield"; without one
    // it logs an error naming the object and writes nothing.
    void Init() override;
    // Follows the spawner's counts; the Text is laid out again only when they change.
    void Update(float dt) override;
    Component* Clone() const override;

    std::string Line() const;

    std::string preText = "Defeat all enemies. ";
    std::string postText = " Defeated";

    Text* text = nullptr;
    EncounterEnemySpawner* spawner = nullptr;

private:
    void RegisterFields();
};

} // namespace Halvern
