/*
 * Shows text boxes for a card's effects, and for a placed unit an enlarged picture, after the
 * mouse has rested on it. Enter or hover sets pending and calls Prepare, which builds the boxes;
 * Update then counts frames and hover time, and finally sizes, colours and places the boxes and
 * sets shown. Mouse exit or a button press calls Hide, which tears everything down and resets the
 * counters. The box lists run in parallel: index i is the same effect record in nameBoxes and
 * descriptionBoxes, and a missing name box is stored as null to keep it so.
 */
#include "Tooltips.h"

#include "Archetypes.h"
#include "CardInfo.h"
#include "EffectDataContainer.h"
#include "Engine.h"
#include "EventSystem.h"
#include "GameObject.h"
#include "InputManager.h"
#include "Json.h"
#include "Logger.h"
#include "Renderer.h"
#include "ShaderSource.h"
#include "SpaceLookup.h"
#include "Sprite.h"
#include "Text.h"
#include "Transform.h"
#include "ViewportView.h"
#include "Window.h"

#include <algorithm>
#include <exception>

namespace Halvern
{

Tooltips::Tooltips() : Component("Tooltips")
{
    RegisterFields();
}

Tooltips::Tooltips(const Tooltips& other)
    : Component(other), textBoxTint(other.textBoxTint), textBoxWidth(other.textBoxWidth),
      textBoxSpacing(other.textBoxSpacing), effectNameScale(other.effectNameScale),
      effectNameTint(other.effectNameTint), effectNameFont(other.effectNameFont),
      effectDescriptionScale(other.effectDescriptionScale), effectDescriptionTint(other.effectDescriptionTint),
      effectDescriptionFont(other.effectDescriptionFont), textBoxTexturePath(other.textBoxTexturePath),
      onHoverDisplayDelay(other.onHoverDisplayDelay), iconSize(other.iconSize)
{
    RegisterFields();
}

Tooltips::~Tooltips() = default;

void Tooltips::RegisterFields()
{
    AddField("TextBoxTint", &textBoxTint.x, 4);
    AddField("TextBoxWidth", &textBoxWidth);
    AddField("TextBoxSpacing", &textBoxSpacing);
    AddField("EffectNameScale", &effectNameScale);
    AddField("EffectNameTint", &effectNameTint.x, 4);
    AddField("EffectNameFont", &effectNameFont);
    AddField("EffectDescriptionScale", &effectDescriptionScale);
    AddField("EffectDescriptionTint", &effectDescriptionTint.x, 4);
    AddField("EffectDescriptionFont", &effectDescriptionFont);
    AddField("TextBoxTexturePath", &textBoxTexturePath);
    AddField("OnHoverDisplayDelay", &onHoverDisplayDelay);
}

Component* Tooltips::Clone() const
{
    return new Tooltips(*this);
}

void Tooltips::Start()
{
    GameObject* owner = GetOwner();
    EventSystem::Connect(owner, this, "MouseExit", &Tooltips::OnMouseExit);
    EventSystem::Connect(owner, this, "MouseEnter", &Tooltips::OnMouseEnter);
    EventSystem::Connect(owner, this, "MouseHover", &Tooltips::OnMouseHover);
    EventSystem::Connect(owner, this, "MouseButtonPressed", &Tooltips::OnMouseButtonPressed);
}

bool Tooltips::Blocked() const
{
    // A null space counts as blocked. The handlers ask this before CardOnTop, which uses the space
    // without checking it.
    const Space* space = SpaceOf(this);
    // Dragging a card holds the left button.
    return space == nullptr || space->timeSpace.paused || InputManager::keyStates[0].down;
}

bool Tooltips::CardOnTop(glm::vec2 point) const
{
    const Space* space = SpaceOf(this);
    std::vector<GameObject*> under = space->objectManager.GetObjectsAtPoint(point);
    // Front first, as clicks are routed: where cards overlap, the one in front explains itself.
    std::stable_sort(under.begin(), under.end(), &Space::ByDepthAscending);
    const auto first = std::find_if(under.begin(), under.end(), [](const GameObject* object) {
        return object->GetComponent<EffectDataContainer>() != nullptr;
    });
    // Objects without an EffectDataContainer do not cover a card. If nothing under the point has
    // one, the card still counts as on top.
    return first == under.end() || *first == GetOwner();
}

void Tooltips::OnMouseEnter(const MouseCursorEvent* event)
{
    if (Blocked() || !CardOnTop(event->position))
        return;
    if (!shown && !pending)
    {
        pending = true;
        Prepare();
    }
}

void Tooltips::OnMouseHover(const MouseCursorEvent* event)
{
    // Hover picks up what enter refused: a tooltip blocked by a held button can start on a later
    // hover event. After a press has hidden it, the delay starts again from zero.
    if (pending || shown || Blocked() || !CardOnTop(event->position))
        return;
    pending = true;
    Prepare();
}

void Tooltips::OnMouseExit(const MouseCursorEvent* event)
{
    (void)event;
    Hide();
}

void Tooltips::OnMouseButtonPressed(const MouseButtonEvent* event)
{
    (void)event;
    Hide();
}

void Tooltips::Prepare()
{
    // The box lists must be empty on entry, as record i is matched with box i; the callers ensure
    // it by testing pending and shown first.
    const std::vector<EffectData> records = GetOwner()->RequireComponent<EffectDataContainer>()->records;
    for (const EffectData& record : records)
        CreateTextBox(record.iconPath);
    boxCount = records.size();
    for (std::size_t i = 0; i < boxCount; ++i)
    {
        if (Text* name = nameBoxes[i]->GetComponent<Text>())
        {
            name->alignment = Text::Align_Top_Left;
            name->text = records[i].effectName;
            name->dirty = true;
        }
        if (Text* description = descriptionBoxes[i]->GetComponent<Text>())
        {
            description->alignment = Text::Align_Top_Left;
            // The name box covers the same area, so the leading line break leaves the first line
            // free for the name.
            description->text = "\n" + records[i].description;
            description->dirty = true;
        }
    }
}

namespace
{
// Asked without building it: building a missing archetype logs errors of its own.
bool ArchetypeListed(const std::string& name)
{
    const Archetypes* system = Archetypes::GetInstance();
    if (system->prototypesByName.count(name) != 0)
        return true;
    const JsonValue& root = system->listFile.root;
    // FindMember needs an object, so the type is tested at each level before going down.
    if (!root.IsObject())
        return false;
    const auto listed = root.FindMember("ArchetypeSystem");
    if (listed == root.MemberEnd() || !listed->value.IsObject())
        return false;
    const auto archetypes = listed->value.FindMember("Archetypes");
    if (archetypes == listed->value.MemberEnd() || !archetypes->value.IsObject())
        return false;
    return archetypes->value.HasMember(rapidjson::StringRef(name.c_str(), name.size()));
}

GameObject* FirstChild(const GameObject* object)
{
    // Null for a null object as for one without children, so calls can be chained from box to name
    // to icon holder.
    return object != nullptr && !object->GetChildren().empty() ? object->GetChildren().front() : nullptr;
}
} // namespace

void Tooltips::CreateTextBox(const std::string& iconPath)
{
    auto* box = new GameObject(*Archetypes::GetArchetype(kTextBoxArchetype));
    descriptionBoxes.push_back(box);
    Space* space = SpaceOf(this);
    box->suspended = space->suspended;
    space->AddObject(box);
    GetOwner()->AddChild(box);
    GameObject* name = FirstChild(box);
    nameBoxes.push_back(name);
    if (iconPath.empty())
        return;
    auto* icon = new Sprite("", Sprite::RECT);
    icon->SetShaderSource(ShaderSource::kDefaultPath);
    icon->SetTexture(iconPath);
    // Without a holder nothing takes the sprite over, so it is deleted here.
    if (GameObject* holder = FirstChild(name))
        holder->AddComponent(icon);
    else
        delete icon;
}

void Tooltips::Update(float dt)
{
    if (!pending)
        return;
    // Time runs on during the setup frames too, so they are part of the delay and not added to it.
    hoverTime += dt;
    // The first two updates keep the boxes at kParkedAt and the third only counts; the text size
    // is read after that. With a delay of 0.5 and updates of 0.25 the time has passed at the third
    // update, but the boxes appear at the fourth.
    if (frameCount < 2)
    {
        ++frameCount;
        for (std::size_t i = 0; i < descriptionBoxes.size(); ++i)
        {
            if (Transform* box = descriptionBoxes[i]->GetComponent<Transform>())
                box->SetTranslation(kParkedAt);
            if (Transform* name = nameBoxes[i] ? nameBoxes[i]->GetComponent<Transform>() : nullptr)
                name->SetTranslation(kParkedAt);
        }
        return;
    }
    if (frameCount < 3)
    {
        ++frameCount;
        return;
    }
    if (!(hoverTime > onHoverDisplayDelay) || frameCount != 3)
        return;
    shown = true;
    pending = false;
    hoverTime = 0.0f;
    frameCount = 0;
    // Comes before the test for boxes, so a unit without effects can still get its picture.
    ShowCardModel();
    if (boxCount == 0)
        return;
    for (std::size_t i = 0; i < boxCount; ++i)
    {
        if (Text* name = nameBoxes[i] ? nameBoxes[i]->GetComponent<Text>() : nullptr)
            name->tint = effectNameTint;
        if (Text* description = descriptionBoxes[i]->GetComponent<Text>())
            description->tint = effectDescriptionTint;
    }
    // Sizing comes first because the icon's corner is worked out from the box's scale, and placing
    // comes last because it stacks the final heights.
    for (std::size_t i = 0; i < boxCount; ++i)
    {
        SizeTextBox(i);
        GameObject* holder = FirstChild(nameBoxes[i]);
        const Transform* box = descriptionBoxes[i]->GetComponent<Transform>();
        Transform* holderTransform = holder ? holder->GetComponent<Transform>() : nullptr;
        if (holderTransform == nullptr || box == nullptr || holder->GetComponent<Sprite>() == nullptr)
            continue;
        // The icon in the box's top-right corner.
        holderTransform->SetScale(iconSize);
        // Local units span the box from -0.5 to 0.5. An icon 0.5 wide in a box 2 wide gets x =
        // 0.375, and its half width of 0.125 brings it to the edge at 0.5.
        holderTransform->SetLocalTranslation(
            {(1.0f - iconSize.x / box->scale.x) * 0.5f, (1.0f - iconSize.y / box->scale.y) * 0.5f});
    }
    PlaceTextBoxes();
}

void Tooltips::SizeTextBox(std::size_t i)
{
    Text* description = descriptionBoxes[i]->GetComponent<Text>();
    Transform* box = descriptionBoxes[i]->GetComponent<Transform>();
    if (description == nullptr || box == nullptr)
        return;
    // The margin counts at top and bottom: text 1 high with margins.y 0.1 makes a box 1.2 high.
    const glm::vec2 size(textBoxWidth, description->textSize.y * (1.0f + 2.0f * description->margins.y));
    if (box->scale != size)
        box->SetScale(size);
    description->dimensions = box->scale;
    description->dirty = true;

    GameObject* nameObject = nameBoxes[i];
    Text* name = nameObject ? nameObject->GetComponent<Text>() : nullptr;
    Transform* nameTransform = nameObject ? nameObject->GetComponent<Transform>() : nullptr;
    if (name == nullptr || nameTransform == nullptr)
        return;
    // The name takes the box's full size, so its top-left corner matches the description's.
    if (nameTransform->scale != size)
        nameTransform->SetScale(size);
    name->dimensions = nameTransform->scale;
    name->dirty = true;
}

std::vector<glm::vec2> Tooltips::StackPlaces(glm::vec2 cardTranslation, glm::vec2 cardScale,
                                             const std::vector<float>& heights, float width, float spacing,
                                             glm::vec2 extent)
{
    std::vector<glm::vec2> places;
    if (heights.empty())
        return places;
    const std::size_t n = heights.size();
    // Two boxes 1 high with spacing 0.5 total 2.5. Beside a card at (0, 0), 1 wide, with a text
    // width of 2, d is 1.5 and the first y is 1.25 - 0.5 = 0.75; the boxes land at (-1.5, 0.75)
    // and (-1.5, -0.75).
    float total = static_cast<float>(n - 1) * spacing;
    for (float h : heights)
        total += h;
    float d = cardScale.x * 0.5f + width * 0.5f;
    float y = total * 0.5f + cardTranslation.y - heights[0] * 0.5f;
    // A stack on the left would reach past the left edge: it goes on the right.
    if (-extent.x / 2.0f > cardTranslation.x - width - cardScale.x * 0.5f)
        d = -d;
    // y + heights[0] / 2 is the top of the stack, and its bottom lies total below that. In a view
    // 6 high, a top at 3.75 moves down to 3. The top edge is tested first, so it wins when both
    // edges are passed.
    if (y + heights[0] / 2.0f > extent.y / 2.0f)
        y = extent.y / 2.0f - heights[0] / 2.0f;
    else if (y + heights[0] / 2.0f - total < -extent.y / 2.0f)
        y = -extent.y / 2.0f - heights[0] / 2.0f + total;
    for (std::size_t i = 0; i < n; ++i)
    {
        places.emplace_back(cardTranslation.x - d, y);
        // Centre to centre is half of each neighbour's height plus the spacing, so boxes of
        // unequal height keep the same gap.
        if (i + 1 < n)
            y -= (heights[i] + heights[i + 1]) * 0.5f + spacing;
    }
    return places;
}

glm::vec2 Tooltips::VisibleExtent() const
{
    const Space* space = SpaceOf(this);
    const ViewportView* view = space ? space->sceneView : nullptr;
    const Window* window = Engine::GetInstance()->window;
    if (view == nullptr || window == nullptr)
        return {10.0f, 10.0f / Space::kSceneAspect};
    const float a = view->fixedAspect ? view->aspectRatio : 1.0f;
    const float w = static_cast<float>(window->width);
    const float h = static_cast<float>(window->height);
    // The largest area of aspect a that fits the window: 1000 by 500 gives 800 by 500 for a = 1.6
    // and 1000 by 400 for a = 2.5.
    const glm::vec2 size = h * a > w ? glm::vec2(w, w / a) : glm::vec2(h * a, h);
    const glm::vec4 world = view->ScreenToWorld(glm::vec4(size, 0.0f, 0.0f), 0);
    return {world.x, world.y};
}

void Tooltips::PlaceTextBoxes()
{
    const Transform* card = GetOwner()->GetComponent<Transform>();
    if (card == nullptr)
        return;
    std::vector<float> heights;
    for (std::size_t i = 0; i < boxCount; ++i)
    {
        const Transform* box = descriptionBoxes[i]->GetComponent<Transform>();
        // A box without a Transform counts as 0 high instead of being left out, so places[i] still
        // belongs to box i.
        heights.push_back(box ? box->scale.y : 0.0f);
    }
    const std::vector<glm::vec2> places =
        StackPlaces(card->translation, card->scale, heights, textBoxWidth, textBoxSpacing, VisibleExtent());
    for (std::size_t i = 0; i < places.size(); ++i)
    {
        if (Transform* box = descriptionBoxes[i]->GetComponent<Transform>())
        {
            box->SetTranslation(places[i]);
            box->SetLocalZPos(-2.4f);
        }
        if (Transform* name = nameBoxes[i] ? nameBoxes[i]->GetComponent<Transform>() : nullptr)
        {
            name->SetLocalTranslation({0.0f, 0.0f});
            name->SetLocalZPos(-2.45f);
        }
    }
}

void Tooltips::ShowCardModel()
{
    GameObject* owner = GetOwner();
    const CardInfo* info = owner->GetComponent<CardInfo>();
    if (info == nullptr || info->cardType != CardInfo::PLACED_UNIT)
        return;
    const GameObject* prototype = nullptr;
    // The ship and the boss have no archetype: no picture, and no end of the run.
    if (ArchetypeListed(owner->GetName()))
    {
        try
        {
            prototype = Archetypes::GetArchetype(owner->GetName());
        }
        catch (const std::exception&)
        {}
    }
    if (prototype == nullptr)
    {
        // One warning per component, however often the card is hovered.
        if (!modelWarned)
            HV_LOG(Logger::WARNING, "No card picture to enlarge for \"", owner->GetName(),
                   "\": there is no archetype of that name.");
        modelWarned = true;
        return;
    }
    // Taken from the archetype, so the picture has its scale and not the placed unit's.
    const Sprite* sprite = prototype->GetComponent<Sprite>();
    const Transform* transform = prototype->GetComponent<Transform>();
    auto* spriteClone = sprite ? dynamic_cast<Sprite*>(sprite->Clone()) : nullptr;
    auto* transformClone = transform ? dynamic_cast<Transform*>(transform->Clone()) : nullptr;
    if (spriteClone == nullptr || transformClone == nullptr)
    {
        // One clone may have succeeded; deleting the null one does nothing.
        delete spriteClone;
        delete transformClone;
        return;
    }
    auto* model = new GameObject(kCardModelName);
    model->AddComponent(transformClone);
    model->AddComponent(spriteClone);
    Space* space = SpaceOf(this);
    model->suspended = space->suspended;
    space->AddObject(model);
    owner->AddChild(model);
    // Local values are relative to the card, so they are set once the model is its child.
    transformClone->SetLocalZPos(-2.0f);
    // The enlarged picture stands on the card's right.
    transformClone->SetLocalTranslation({transformClone->scale.x, 0.0f});
}

void Tooltips::Hide()
{
    // Exit and press can both arrive for one tooltip; the second finds nothing to do.
    if (!shown && !pending)
        return;
    shown = false;
    for (GameObject* box : descriptionBoxes)
        box->Destroy();
    descriptionBoxes.clear();
    nameBoxes.clear();
    boxCount = 0;
    GameObject* owner = GetOwner();
    // Iterates a copy, since DetachChild changes the owner's child list.
    const std::vector<GameObject*> children = owner->GetChildren();
    for (GameObject* child : children)
    {
        if (child->GetName() != kCardModelName)
            continue;
        owner->DetachChild(child);
        child->Destroy();
    }
    pending = false;
    frameCount = 0;
    hoverTime = 0.0f;
}

} // namespace Halvern
