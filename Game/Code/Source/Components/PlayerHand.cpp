/*
 * Keeps the player's cards as children of the owner object, so the child list is both the hand's
 * content and its order. Adding copies an archetype into the space and the hand, while both
 * removals go through RemoveCardAt. Init must run before cards are added, as it sets the hand
 * object; the layout is then redone each frame, so gaps close by themselves.
 */
#include "PlayerHand.h"

#include "Archetypes.h"
#include "GameObject.h"
#include "Random.h"
#include "SpaceLookup.h"
#include "Transform.h"

#include <vector>

namespace Halvern
{

PlayerHand::PlayerHand() : Component("PlayerHand") {}

// The copied hand object is the source's until Init replaces it with the copy's own owner.
PlayerHand::PlayerHand(const PlayerHand& other)
    : Component(other), handObject(other.handObject), cardSpacing(other.cardSpacing)
{}

PlayerHand::~PlayerHand() = default;

Component* PlayerHand::Clone() const
{
    return new PlayerHand(*this);
}

void PlayerHand::Init()
{
    handObject = GetOwner();
}

void PlayerHand::Update(float)
{
    LayOutCards();
}

void PlayerHand::AddCard(const std::string& archetypeName)
{
    auto* card = new GameObject(*Archetypes::GetArchetype(archetypeName));
    if (Space* space = SpaceOf(this))
    {
        // A card added while the space is suspended starts out suspended too.
        card->suspended = space->suspended;
        space->AddObject(card);
    }
    if (handObject != nullptr)
        handObject->AddChild(card);
    LayOutCards();
}

std::string PlayerHand::RemoveFirstCard()
{
    return RemoveCardAt(0);
}

std::string PlayerHand::RemoveRandomCard()
{
    // An empty hand returns early because count is unsigned and count - 1 would wrap around.
    const std::size_t count = GetCardCount();
    if (count == 0)
        return std::string();
    std::size_t index = 0;
    if (count > 1)
    {
        Random random("Random Seed");
        index = random.Range(0, count - 1);
    }
    return RemoveCardAt(index);
}

std::string PlayerHand::RemoveCardAt(std::size_t index)
{
    // Also covers a missing hand object, whose count is 0, so the lines below can use it.
    if (index >= GetCardCount())
        return std::string();
    GameObject* card = handObject->GetChildren()[index];
    // Detached at once, so the card no longer counts or takes a place in the row while it awaits
    // deletion.
    handObject->DetachChild(card);
    // Copied before the card can be deleted below.
    std::string archetypeName = card->GetArchetypeName();
    card->Destroy();
    // A space deletes its destroyed objects; a hand outside any space deletes its own.
    if (ObjectSpace::Of(card) == nullptr)
        GameObject::DeleteTree(card);
    return archetypeName;
}

std::size_t PlayerHand::GetCardCount() const
{
    return handObject ? handObject->GetChildren().size() : 0;
}

void PlayerHand::LayOutCards()
{
    if (handObject == nullptr)
        return;
    const std::vector<GameObject*>& cards = handObject->GetChildren();
    const std::size_t count = cards.size();
    if (count == 0)
        return;
    // Zero means not measured yet; without a Transform on the first card the next layout tries
    // again.
    if (cardSpacing == 0.0f)
        if (const Transform* first = cards.front()->GetComponent<Transform>())
            cardSpacing = first->scale.x * kSpacingFactor;
    const Transform* hand = handObject->GetComponent<Transform>();
    const float y = hand ? hand->translation.y : 0.0f;
    // Centred on the world's x = 0, not on the hand object.
    const float left = cardSpacing * 0.5f * static_cast<float>(count - 1);
    for (std::size_t i = 0; i < count; ++i)
    {
        Transform* transform = cards[i]->GetComponent<Transform>();
        if (transform == nullptr)
            continue;
        // With spacing 2.2 and three cards, left is 2.2 and the cards stand at -2.2, 0 and 2.2. A
        // card without a Transform still uses up its place.
        transform->SetTranslation({static_cast<float>(i) * cardSpacing - left, y});
        transform->SetLocalZPos(kCardZ);
    }
}

} // namespace Halvern
