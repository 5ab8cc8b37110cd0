/*
 * Keeps a line of text in step with the spawner's kill count. Init resolves the Text and the
 * spawner, and Update builds the line and writes it when it differs from what the Text holds. Both
 * references are set or both are null after Init, and Update does nothing while either is null.
 */
#include "ObjectiveText.h"

#include "EncounterEnemySpawner.h"
#include "GameObject.h"
#include "Logger.h"
#include "SpaceLookup.h"
#include "Text.h"

namespace Halvern
{

ObjectiveText::ObjectiveText() : Component("ObjectiveText")
{
    RegisterFields();
}

ObjectiveText::ObjectiveText(const ObjectiveText& other)
    : Component(other), preText(other.preText), postText(other.postText)
{
    RegisterFields();
}

ObjectiveText::~ObjectiveText() = default;

void ObjectiveText::RegisterFields()
{
    AddField("preText", &preText);
    AddField("postText", &postText);
}

Component* ObjectiveText::Clone() const
{
    return new ObjectiveText(*this);
}

void ObjectiveText::Init()
{
    const GameObject* owner = GetOwner();
    // An error of the level's data: logged, and the text stays as it is.
    const auto refuse = [this, owner](const char* what) {
        HV_LOG(Logger::ERROR, "ObjectiveText on \"", owner->GetName(), "\" needs ", what, ".");
        text = nullptr;
        spawner = nullptr;
    };
    text = owner->GetComponent<Text>();
    if (text == nullptr)
        return refuse("a Text on its object");
    Space* space = SpaceOf(this);
    const GameObject* battlefield = space ? space->FindObject("Battlefield") : nullptr;
    if (battlefield == nullptr)
        return refuse("the space object \"Battlefield\"");
    spawner = battlefield->GetComponent<EncounterEnemySpawner>();
    if (spawner == nullptr)
        return refuse("an EncounterEnemySpawner on \"Battlefield\"");
}

// Needs a non-null spawner, which Update checks before the call. With the default texts, 3 kills
// and 10 units to spawn it gives "Defeat all enemies. 3/10 Defeated".
std::string ObjectiveText::Line() const
{
    return preText + std::to_string(spawner->enemiesKilled) + "/" + std::to_string(spawner->totalUnitsToSpawn) +
           postText;
}

void ObjectiveText::Update(float dt)
{
    (void)dt;
    if (text == nullptr || spawner == nullptr)
        return;
    std::string line = Line();
    // Compares with the Text's own string, not a saved copy, so a line changed from elsewhere is
    // written again at the next update.
    if (line == text->text)
        return;
    text->text = std::move(line);
    // Marks the Text for a new layout, which the changed string needs.
    text->dirty = true;
}

} // namespace Halvern
