#pragma once

#include "Component.h"

#include <glm/vec2.hpp>
#include <vector>

namespace Halvern
{

class CardInfo;
class EffectDataContainer;
class GameObject;
class NamedEvent;
class Transform;

// The status icons of a unit standing on the battlefield: one small icon for each
// line of its effect list that has one, in centred rows of "iconsPerRow". After
// every fresh list the icons glide to their places and fade in; spare ones hide.
class StatusEffectDisplay : public Component
{
public:
    StatusEffectDisplay(float centerY = -0.4f, float xBoundary = 0.28f, glm::vec2 iconScale = {0.25f, 0.22f},
                        float transLerpFactor = 0.95f, float tintLerpFactor = 0.35f);
    // The six settings; no icons, nothing pending.
    StatusEffectDisplay(const StatusEffectDisplay& other);
    ~StatusEffectDisplay() override;

    // Needs the card's EffectDataContainer, CardInfo and Transform (throws without).
    void Init() override;
    // Runs a pending refresh one update after the list came, never during the preview.
    void Update(float dt) override;
    Component* Clone() const override;

    void OnEffectsDataUpdated(const NamedEvent* event);

    // Icons up to n, their places for n, their pictures and fades.
    void EnsureIcons(std::size_t n);
    void PlaceIcons(std::size_t n);
    void ShowIcons();
    // Where icon k of a row of m icons goes, in the card's units.
    static float IconX(float iconWidth, float xBoundary, int m, int k);
    // Icons a row; a setting below 1 counts as 1.
    int PerRow() const { return iconsPerRow < 1 ? 1 : iconsPerRow; }

    float centerY = -0.4f;
    float xBoundary = 0.28f;
    glm::vec2 iconScale{0.25f, 0.22f};
    int iconsPerRow = 2;
    float transLerpFactor = 0.95f;
    float tintLerpFactor = 0.35f;

    // Children of the card, owned by the space; the list never shrinks.
    std::vector<GameObject*> icons;
    bool refreshPending = false;
    bool skipFrame = false;
    EffectDataContainer* container = nullptr;
    CardInfo* cardInfo = nullptr;
    Transform* transform = nullptr;

private:
    void RegisterFields();
};

} // namespace Halvern
