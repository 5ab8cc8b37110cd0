/*
 * Builds and animates a grid of card copies for one pile, driven by a few flags. The open event
 * just sets isOpen and building; the next Update sizes the background, makes the cards and starts
 * the slide. Slide then fades and raises frame by frame until the cards reach topRowY, which
 * LayOut computes and scrolling uses as its limit. The key and wheel handlers set scrollVelocity,
 * and Update does the moving. The copies are remembered by identifier and looked up again at each
 * use, until Close destroys them.
 */
#include "CardPileDisplay.h"

#include "CardInfo.h"
#include "Deck.h"
#include "DiscardPile.h"
#include "EventSystem.h"
#include "GameObject.h"
#include "InputManager.h"
#include "Logger.h"
#include "SpaceLookup.h"
#include "SpawnHelpers.h"
#include "Sprite.h"
#include "Text.h"
#include "Transform.h"
#include "ViewportView.h"

#include <algorithm>

namespace Halvern
{

CardPileDisplay::CardPileDisplay() : Component("CardPileDisplay")
{
    RegisterFields();
}

CardPileDisplay::CardPileDisplay(const CardPileDisplay& other)
    : Component(other), cardPileComponent(other.cardPileComponent), displayTriggerEvent(other.displayTriggerEvent),
      verticalMargin(other.verticalMargin), horizontalMargin(other.horizontalMargin), cardScale(other.cardScale),
      cardsPerRow(other.cardsPerRow), ySpacing(other.ySpacing), scrollSpeed(other.scrollSpeed),
      mouseScrollSpeed(other.mouseScrollSpeed), backgroundAlpha(other.backgroundAlpha),
      displayTransitionTime(other.displayTransitionTime), cardSlideDistance(other.cardSlideDistance)
{
    RegisterFields();
}

CardPileDisplay::~CardPileDisplay()
{
    DestroyShownCards();
}

void CardPileDisplay::RegisterFields()
{
    AddField("CardPileComponent", &cardPileComponent);
    AddField("DisplayTriggerEvent", &displayTriggerEvent);
    AddField("VerticalMargin", &verticalMargin);
    AddField("HorizontalMargin", &horizontalMargin);
    AddField("CardScale", &cardScale.x, 2);
    AddField("CardsPerRow", &cardsPerRow);
    AddField("YSpacing", &ySpacing);
    AddField("ScrollSpeed", &scrollSpeed);
    AddField("MouseScrollSpeed", &mouseScrollSpeed);
    AddField("BackgroundAlpha", &backgroundAlpha);
    AddField("DisplayTransitionTime", &displayTransitionTime);
    AddField("CardSlideDistance", &cardSlideDistance);
}

Component* CardPileDisplay::Clone() const
{
    return new CardPileDisplay(*this);
}

// Null stands for a missing child, which the alpha setters and the other callers pass over.
GameObject* CardPileDisplay::Child(std::size_t index) const
{
    const std::vector<GameObject*>& children = GetOwner()->GetChildren();
    return index < children.size() ? children[index] : nullptr;
}

void CardPileDisplay::SetTextAlpha(std::size_t child, float alpha) const
{
    if (GameObject* object = Child(child))
        if (Text* text = object->GetComponent<Text>())
            text->tint.a = alpha;
}

void CardPileDisplay::SetSpriteAlpha(GameObject* object, float alpha) const
{
    if (object)
        if (Sprite* sprite = object->GetComponent<Sprite>())
            sprite->tint.a = alpha;
}

// LayOut divides by this value, so a zero from the field must not reach it.
int CardPileDisplay::PerRow() const
{
    return std::max(1, cardsPerRow);
}

void CardPileDisplay::Init()
{
    // The title and the empty-pile message start transparent; Slide and Update turn them up once
    // the display is open.
    SetTextAlpha(0, 0.0f);
    SetTextAlpha(1, 0.0f);
    GameObject* owner = GetOwner();
    InputManager* input = InputManager::GetInstance();
    EventSystem::Connect(owner, this, "MouseButtonReleased", &CardPileDisplay::OnMouseButtonReleased);
    EventSystem::Connect(input, this, "MouseScrollChanged", &CardPileDisplay::OnMouseScrollChanged);
    EventSystem::Connect(input, this, "KeyTriggered", &CardPileDisplay::OnKeyTriggered);
    EventSystem::Connect(input, this, "KeyReleased", &CardPileDisplay::OnKeyReleased);
    // The parent is read once, here, so the owner must already hang under the pile's object.
    EventSystem::Connect(owner->GetParentObject(), this, "OpenDeckDisplay", &CardPileDisplay::OnOpenDeckDisplay);
}

void CardPileDisplay::OnOpenDeckDisplay(const NamedEvent*)
{
    // Without this test a second event would build another set of cards over the first.
    if (isOpen)
        return;
    isOpen = true;
    building = true;
}

void CardPileDisplay::OnKeyTriggered(const KeyboardButtonEvent* event)
{
    if (!isOpen)
        return;
    // Up is negative because a positive velocity moves the cards upward and brings later rows into
    // view.
    if (event->key == kKeyUp)
        scrollVelocity = -1.0f;
    else if (event->key == kKeyDown)
        scrollVelocity = 1.0f;
}

void CardPileDisplay::OnKeyReleased(const KeyboardButtonEvent* event)
{
    if (isOpen && (event->key == kKeyUp || event->key == kKeyDown))
        scrollVelocity = 0.0f;
}

void CardPileDisplay::OnMouseScrollChanged(const MouseScrollEvent* event)
{
    if (!isOpen)
        return;
    // Marks the velocity as a single wheel step: Update drops it after one move, while a key keeps
    // it until release.
    mouseScrolled = true;
    if (event->offset > 0.0)
        scrollVelocity = -mouseScrollSpeed;
    else if (event->offset < 0.0)
        scrollVelocity = mouseScrollSpeed;
}

void CardPileDisplay::OnMouseButtonReleased(const MouseButtonEvent* event)
{
    // While building is set the cards do not exist yet, so a release that comes between the open
    // event and the next Update does not close the display.
    if (event->button == 0 && isOpen && !building)
        Close();
}

glm::vec2 CardPileDisplay::ViewSize() const
{
    Space* space = SpaceOf(this);
    const ViewportView* view = space ? space->sceneView : nullptr;
    if (!view)
        return {10.0f, 10.0f / Space::kSceneAspect};
    const float aspect = view->fixedAspect ? view->aspectRatio : 1.0f;
    if (!view->window)
    {
        // No window to letterbox into: the scene's own world size at the camera's zoom.
        const float zoom = view->cameraZoom != 0.0f ? view->cameraZoom : 1.0f;
        // At aspect 2 and zoom 2 the visible area is 5 by 2.5.
        return glm::vec2(10.0f, 10.0f / aspect) / zoom;
    }
    // Normalised screen coordinates run from -1 to 1, so twice the letterbox scale is the full
    // width and height. The w of 0 makes the vector a size, which a translation does not shift.
    const glm::mat4 letterbox = view->WindowLetterboxMatrix();
    const glm::vec4 size =
        view->ScreenToWorld(glm::vec4(letterbox[0][0] * 2.0f, letterbox[1][1] * 2.0f, 0.0f, 0.0f), 0);
    return {size.x, size.y};
}

std::vector<GameObject*> CardPileDisplay::ShownCards() const
{
    std::vector<GameObject*> cards;
    // An identifier that no longer finds an object is passed over, so the result can be shorter
    // than shownCards, and LayOut then closes the gap.
    for (const std::string& id : shownCards)
        if (auto* card = dynamic_cast<GameObject*>(HalvernObject::FindById(id)))
            cards.push_back(card);
    return cards;
}

void CardPileDisplay::DestroyShownCards()
{
    // An object can still be found after Destroy was called on it; the test avoids a second call.
    for (GameObject* card : ShownCards())
        if (!card->IsDestroyed())
            card->Destroy();
    shownCards.clear();
}

void CardPileDisplay::Update(float dt)
{
    GameObject* owner = GetOwner();
    Transform* transform = owner->GetComponent<Transform>();
    // Comes before the isOpen test so that a closed display is hidden too. If it was opened before
    // its first Update, the build below sets the scale again.
    if (hideOnStart)
    {
        if (transform)
            transform->SetScale({0.0f, 0.0f});
        hideOnStart = false;
    }
    if (!isOpen)
        return;

    if (building)
    {
        const glm::vec2 view = ViewSize();
        if (transform)
            transform->SetScale(view);
        PopulateCards();
        building = false;
        // The fade has to start from transparent, since Slide adds to the alpha already there.
        SetSpriteAlpha(owner, 0.0f);
        sliding = true;
        for (std::size_t i = 0; i < 2; ++i)
        {
            GameObject* child = Child(i);
            Text* text = child ? child->GetComponent<Text>() : nullptr;
            Transform* childTransform = child ? child->GetComponent<Transform>() : nullptr;
            if (!text || !childTransform)
                continue;
            // Not laid out yet: the height stays as it is.
            const float height = text->textSize.y > 0.0f ? text->textSize.y : childTransform->scale.y;
            childTransform->SetScale({childTransform->scale.x, height});
            text->dimensions = childTransform->scale;
            text->dirty = true;
        }
    }

    if (sliding)
        Slide(dt);

    const std::vector<GameObject*> cards = ShownCards();
    if (cards.empty())
    {
        SetTextAlpha(1, emptyTextAlpha);
        return;
    }

    if (scrollVelocity != 0.0f)
    {
        // Applied once per frame, so a held key speeds up: with scrollSpeed 1.2 the velocity runs
        // 1.2, 1.44, 1.728.
        scrollVelocity *= scrollSpeed;
        const float step = dt * scrollVelocity;
        const Transform* first = cards.front()->GetComponent<Transform>();
        const Transform* last = cards.back()->GetComponent<Transform>();
        // The first card may not sink below topRowY and the last may not rise above it. With
        // topRowY 2 and the last row at 0, a step of 0.1 is taken, but -0.1 is refused, as the
        // first card would land at 1.9. A refused step is dropped whole, not shortened, and a
        // single row does not scroll. While the cards still slide in, the first one is below
        // topRowY, which normally holds scrolling back.
        if (first && last && first->translation.y + step >= topRowY && last->translation.y + step <= topRowY)
        {
            for (GameObject* card : cards)
                if (Transform* at = card->GetComponent<Transform>())
                    at->SetTranslation({at->translation.x, at->translation.y + step});
            if (!mouseScrolled)
                return;
            mouseScrolled = false;
        }
        scrollVelocity = 0.0f;
    }
}

// Makes a card object for each usable name in the pile. A cardPileComponent other than the two
// names tested here shows nothing.
void CardPileDisplay::PopulateCards()
{
    GameObject* owner = GetOwner();
    GameObject* pileObject = owner->GetParentObject();
    const CardPile* pile = nullptr;
    if (pileObject && cardPileComponent == "Deck")
        pile = pileObject->GetComponent<Deck>();
    else if (pileObject && cardPileComponent == "DiscardPile")
        pile = pileObject->GetComponent<DiscardPile>();
    if (!pile)
        return;

    Space* space = SpaceOf(this);
    std::vector<GameObject*> made;
    // Copied first: making a card may run code that changes the pile.
    const std::vector<std::string> names = pile->cards;
    for (const std::string& name : names)
    {
        if (name.empty())
            continue;
        // A name without an archetype is logged and left out.
        GameObject* card = CopyArchetype(name, "CardPileDisplay");
        if (!card)
            continue;
        if (space)
        {
            card->suspended = space->suspended;
            space->AddObject(card);
        }
        made.push_back(card);
        owner->AddChild(card);
        // Keeps the game cursor from picking up a copy that is on show.
        if (CardInfo* info = card->GetComponent<CardInfo>())
            info->movable = false;
        if (Transform* at = card->GetComponent<Transform>())
            at->SetLocalZPos(-1.0f);
    }
    if (made.empty())
        return;
    // Sorting hides the order in which the deck will be drawn; the discard pile keeps its own
    // order.
    if (cardPileComponent == "Deck")
        std::stable_sort(made.begin(), made.end(), [](const GameObject* a, const GameObject* b) {
            return a->GetArchetypeName() < b->GetArchetypeName();
        });
    // Filled after the sort, because ShownCards returns this order and LayOut fills the grid by
    // it.
    shownCards.clear();
    std::string shown;
    for (const GameObject* card : made)
    {
        shownCards.push_back(card->GetId());
        shown += (shown.empty() ? "" : ", ") + card->GetArchetypeName();
    }
    HV_LOG(Logger::DEBUG, "CardPileDisplay: the ", cardPileComponent, " shows ", shown);
    // Starts the cards one slide distance below their places, from where Slide raises them.
    LayOut(-cardSlideDistance);
}

// Fills the grid row by row from the top left; offset shifts all rows alike, 0 being the final
// place. A card without a Transform still counts, which leaves its cell empty.
void CardPileDisplay::LayOut(float offset)
{
    const glm::vec2 view = ViewSize();
    const int perRow = PerRow();
    // Half the height inside the margins less half a card: a view 6 high with margin 0.5 and cards
    // 1.5 high gives 2.5 - 0.75 = 1.75.
    topRowY = (view.y - 2.0f * verticalMargin) * 0.5f - cardScale.y * 0.5f;
    const float width = view.x - 2.0f * horizontalMargin;
    int i = 0;
    for (GameObject* card : ShownCards())
    {
        if (Transform* at = card->GetComponent<Transform>())
        {
            at->SetScale(cardScale);
            // The first card touches the left margin and the columns are an equal share of the
            // width apart: width 8, 5 per row and cards 1 wide give -3.5, -1.9, -0.3, 1.3 and 2.9.
            // Index 7 lands in column 2 of row 1, both counted from 0.
            const float x = -width * 0.5f + cardScale.x * 0.5f +
                            static_cast<float>(i % perRow) * width / static_cast<float>(perRow);
            const float y = topRowY - static_cast<float>(i / perRow) * ySpacing + offset;
            at->SetTranslation({x, y});
        }
        ++i;
    }
}

void CardPileDisplay::Slide(float dt)
{
    GameObject* owner = GetOwner();
    // This branch also keeps a zero time out of the divisions below.
    if (displayTransitionTime <= 0.0f)
    {
        // No opening animation: open at once, the cards in their places.
        SetSpriteAlpha(owner, backgroundAlpha);
        if (GameObject* title = Child(0); title && title->GetComponent<Text>())
        {
            SetTextAlpha(0, 1.0f);
            SetSpriteAlpha(title, 1.0f);
        }
        LayOut(0.0f);
        sliding = false;
        return;
    }
    // A linear fade capped at its goal: alpha 0.8 over a time of 0.5 with dt 0.1 adds 0.16 a
    // frame.
    if (Sprite* background = owner->GetComponent<Sprite>(); background && background->tint.a < backgroundAlpha)
        background->tint.a =
            std::min(backgroundAlpha, background->tint.a + backgroundAlpha * dt / displayTransitionTime);
    if (GameObject* title = Child(0); title && title->GetComponent<Text>())
    {
        SetTextAlpha(0, 1.0f);
        SetSpriteAlpha(title, 1.0f);
    }
    // A distance of 2 over a time of 0.5 with dt 0.1 raises the cards by 0.4.
    const float rise = dt * cardSlideDistance / displayTransitionTime;
    for (GameObject* card : ShownCards())
    {
        Transform* at = card->GetComponent<Transform>();
        if (!at)
            continue;
        // Tested before the move, so the slide ends on the frame after the first card reaches the
        // top row. LayOut then puts the whole grid exactly in place, which removes any overshoot
        // and makes it right to leave the loop early.
        if (at->translation.y >= topRowY)
        {
            LayOut(0.0f);
            // The fade ends with the slide, whatever the frames' rounding left.
            SetSpriteAlpha(owner, backgroundAlpha);
            sliding = false;
            return;
        }
        at->SetTranslation({at->translation.x, at->translation.y + rise});
    }
}

// The zero scale is what hides the background; its alpha stays as it is until the next build sets
// it to 0.
void CardPileDisplay::Close()
{
    isOpen = false;
    DestroyShownCards();
    SetTextAlpha(1, 0.0f);
    SetTextAlpha(0, 0.0f);
    SetSpriteAlpha(Child(0), 0.0f);
    if (Transform* transform = GetOwner()->GetComponent<Transform>())
        transform->SetScale({0.0f, 0.0f});
}

} // namespace Halvern
