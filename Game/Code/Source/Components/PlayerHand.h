#pragma once

#include "Component.h"

#include <cstddef>
#include <string>

namespace Halvern
{

// The player's hand: every child object of the hand object is a card. Makes
// cards from archetype names, lays them out in a row centred on world x = 0
// every frame, and takes them out by position or at random. It has no limit of
// its own: the card manager refuses draws into a full hand.
class PlayerHand : public Component
{
public:
    PlayerHand();
    PlayerHand(const PlayerHand& other);
    ~PlayerHand() override;

    // The hand object is the component's own object.
    void Init() override;
    void Update(float dt) override;
    Component* Clone() const override;

    // A copy of the archetype of that name becomes the last card; an unknown name
    // throws from the archetype lookup.
    void AddCard(const std::string& archetypeName);
    // Takes out and destroys the first card and returns its archetype name; "" when empty.
    std::string RemoveFirstCard();
    // The same for a card chosen uniformly with a freshly seeded generator.
    std::string RemoveRandomCard();
    std::size_t GetCardCount() const;
    // Card i at world (i * spacing - spacing * (n - 1) / 2, the hand's y), local z -0.01.
    void LayOutCards();

    GameObject* handObject = nullptr;
    // Distance between neighbouring cards' centres: the first card's world width x
    // 1.1, measured at the first layout with a card and kept while non-zero.
    float cardSpacing = 0.0f;

    static constexpr float kSpacingFactor = 1.1f;
    static constexpr float kCardZ = -0.01f;

private:
    std::string RemoveCardAt(std::size_t index);
};

} // namespace Halvern
