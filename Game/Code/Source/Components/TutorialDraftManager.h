#pragma once

#include "Component.h"

#include <glm/vec2.hpp>
#include <string>
#include <vector>

namespace Halvern
{

class CardManager;
class CardSelectionEvent;
class GameObject;
class NamedEvent;
class PhaseManager;

// The tutorial's card pick: from a given turn on the phases are held, the screen is
// dimmed and three cards are offered; the one clicked goes into the hand and the
// phases run on.
class TutorialDraftManager : public Component
{
public:
    TutorialDraftManager();
    // The keys; count 0, not done, no choices, background or managers.
    TutorialDraftManager(const TutorialDraftManager& other);
    ~TutorialDraftManager() override;

    // Needs the space objects "CardManager" and "PhaseManager"; makes the background.
    void Init() override;
    Component* Clone() const override;

    void OnTurnStart(const NamedEvent* event);
    void OnCardSelected(const CardSelectionEvent* event);
    // Offers a copy of the archetype at the world position; nothing for a bad name.
    void SpawnChoice(const std::string& name, glm::vec2 position);

    int firstDraftTurn = 3;
    bool everyTurnAfter = false;
    std::string cardOne;
    std::string cardTwo;
    std::string cardThree;
    glm::vec2 cardSize{1.0f, 1.4f};

    int turnCount = 0;
    bool draftDone = false;
    std::vector<GameObject*> choices;
    GameObject* draftBackground = nullptr;
    CardManager* cardManager = nullptr;
    PhaseManager* phaseManager = nullptr;

    // Between two offered cards.
    static constexpr float kCardGap = 0.3f;

private:
    void RegisterFields();
};

} // namespace Halvern
