/*
 * Turns the effect records of a placed unit into a grid of icon children. An "EffectsDataUpdated"
 * event only marks a refresh; Update carries it out later, first making enough icons, then sending
 * them to their places, then giving them pictures and fades. That order matters because the two
 * later steps index into the icon list that the first one fills. Icons are reused between
 * refreshes and hidden when spare.
 */
#include "StatusEffectDisplay.h"

#include "Battlefield.h"
#include "CardInfo.h"
#include "EffectDataContainer.h"
#include "EventSystem.h"
#include "GameObject.h"
#include "Renderer.h"
#include "ShaderSource.h"
#include "Sprite.h"
#include "Transform.h"
#include "UILerpManager.h"

#include <algorithm>

namespace Halvern
{

StatusEffectDisplay::StatusEffectDisplay(float centerY, float xBoundary, glm::vec2 iconScale, float transLerpFactor,
                                         float tintLerpFactor)
    : Component("StatusEffectDisplay"), centerY(centerY), xBoundary(xBoundary), iconScale(iconScale),
      transLerpFactor(transLerpFactor), tintLerpFactor(tintLerpFactor)
{
    RegisterFields();
}

StatusEffectDisplay::StatusEffectDisplay(const StatusEffectDisplay& other)
    : Component(other), centerY(other.centerY), xBoundary(other.xBoundary), iconScale(other.iconScale),
      iconsPerRow(other.iconsPerRow), transLerpFactor(other.transLerpFactor), tintLerpFactor(other.tintLerpFactor)
{
    RegisterFields();
}

StatusEffectDisplay::~StatusEffectDisplay() = default;

void StatusEffectDisplay::RegisterFields()
{
    AddField("centerY", &centerY);
    AddField("xBoundary", &xBoundary);
    AddField("iconScale", &iconScale.x, 2);
    AddField("iconsPerRow", &iconsPerRow);
    AddField("transLerpFactor", &transLerpFactor);
    AddField("tintLerpFactor", &tintLerpFactor);
}

Component* StatusEffectDisplay::Clone() const
{
    return new StatusEffectDisplay(*this);
}

void StatusEffectDisplay::Init()
{
    GameObject* owner = GetOwner();
    container = owner->RequireComponent<EffectDataContainer>();
    cardInfo = owner->RequireComponent<CardInfo>();
    transform = owner->RequireComponent<Transform>();
    EventSystem::Connect(owner, this, "EffectsDataUpdated", &StatusEffectDisplay::OnEffectsDataUpdated);
}

void StatusEffectDisplay::OnEffectsDataUpdated(const NamedEvent* event)
{
    (void)event;
    if (cardInfo == nullptr || cardInfo->cardType != CardInfo::PLACED_UNIT)
        return;
    // A further event before the refresh has run sets the skip again, so the wait restarts from
    // the latest list.
    skipFrame = true;
    refreshPending = true;
}

void StatusEffectDisplay::Update(float dt)
{
    (void)dt;
    // During a simulation both flags stay as they are, and the refresh runs after it ends.
    if (SimulationRunning || !refreshPending)
        return;
    if (skipFrame)
    {
        skipFrame = false;
        return;
    }
    // Records without an icon path take no place; ShowIcons skips them by the same test, so count
    // and pictures agree.
    const std::size_t n =
        static_cast<std::size_t>(std::count_if(container->records.begin(), container->records.end(),
                                               [](const EffectData& record) { return !record.iconPath.empty(); }));
    EnsureIcons(n);
    PlaceIcons(n);
    ShowIcons();
    refreshPending = false;
}

void StatusEffectDisplay::EnsureIcons(std::size_t n)
{
    while (icons.size() < n)
    {
        auto* icon = new GameObject("StatusEffectIcon");
        auto* iconTransform = new Transform();
        icon->AddComponent(iconTransform);
        auto* sprite = new Sprite("", Sprite::RECT);
        sprite->SetShaderSource(ShaderSource::kDefaultPath);
        icon->AddComponent(sprite);
        GetOwner()->AddChild(icon);
        iconTransform->SetLocalZPos(-0.1f);
        iconTransform->SetLocalScale(iconScale);
        iconTransform->SetLocalTranslation({0.0f, -0.35f});
        // Starts invisible, so ShowIcons finds an alpha below 1 and fades it in.
        sprite->tint.a = 0.0f;
        icons.push_back(icon);
    }
}

float StatusEffectDisplay::IconX(float iconWidth, float xBoundary, int m, int k)
{
    const float fm = static_cast<float>(m);
    // The step between icons works out to 2 * xBoundary / m, centred on 0. With width 0.25,
    // boundary 0.28 and m = 2 it is 0.28, giving x = -0.14 and 0.14; a lone icon sits at 0.
    return (iconWidth + (2.0f * xBoundary - iconWidth * fm) / fm) * (static_cast<float>(k) - (fm - 1.0f) * 0.5f);
}

void StatusEffectDisplay::PlaceIcons(std::size_t n)
{
    const int perRow = PerRow();
    const int count = static_cast<int>(n);
    // Rounds up: 5 icons at 2 a row make 3 rows, and the last row's m is then 1. No icons make no
    // rows.
    const int rows = (count + perRow - 1) / perRow;
    UILerpManager* lerps = UILerpManager::GetInstance();
    for (int r = 0; r < rows; ++r)
    {
        const int s = r * perRow;
        const int m = std::min(perRow, count - s);
        // Rows are centred on centerY: two rows of height 0.22 around -0.4 lie at -0.51 and -0.29.
        const float y = (static_cast<float>(r) - static_cast<float>(rows - 1) * 0.5f) * iconScale.y + centerY;
        for (int k = 0; k < m; ++k)
        {
            const float x = IconX(iconScale.x, xBoundary, m, k);
            lerps->AddLerp(UILerpManager::LocalTranslation, icons[static_cast<std::size_t>(s + k)],
                           glm::vec4(x, y, 0.0f, 0.0f), glm::vec4(transLerpFactor));
        }
    }
}

void StatusEffectDisplay::ShowIcons()
{
    UILerpManager* lerps = UILerpManager::GetInstance();
    std::size_t used = 0;
    for (const EffectData& record : container->records)
    {
        if (record.iconPath.empty() || used >= icons.size())
            continue;
        GameObject* icon = icons[used++];
        Sprite* sprite = icon->GetComponent<Sprite>();
        if (sprite == nullptr)
            continue;
        sprite->SetTexture(record.iconPath);
        // An icon already at full alpha only changes its picture, without fading again.
        if (sprite->tint.a < 1.0f)
            lerps->AddLerp(UILerpManager::Color, icon, glm::vec4(1.0f), glm::vec4(tintLerpFactor));
    }
    for (std::size_t i = used; i < icons.size(); ++i)
    {
        if (Sprite* sprite = icons[i]->GetComponent<Sprite>())
            sprite->tint.a = 0.0f;
        // A fade still running would otherwise bring the hidden icon back.
        lerps->RemoveLerp(UILerpManager::Color, icons[i]);
    }
}

} // namespace Halvern
