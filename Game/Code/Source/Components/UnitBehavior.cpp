/*
 * Runs a unit's fight: its health, keywords, timed blows, death and preview. Once target is set,
 * Update counts attackTimer down; DealDamage, ChangeHealth and Pierce then carry the damage to the
 * target and on along the row, and events tell the space and the objects concerned. While inCombat
 * is on, a unit at 0 health stays until "AttackResolved" leads to Die. "StartSimulation" takes a
 * snapshot and "EndSimulation" puts it back, so a preview may change the same members.
 * AttackImmediately plays a turn's blows in one call, without timers.
 */
#include "UnitBehavior.h"

#include "Archetypes.h"
#include "Battlefield.h"
#include "CardManager.h"
#include "Deck.h"
#include "EventSystem.h"
#include "GameObject.h"
#include "Random.h"
#include "SpaceLookup.h"
#include "Transform.h"
#include "UnitNode.h"
#include "UnitVFXEffect.h"

#include <algorithm>
#include <exception>

namespace Halvern
{

namespace
{
constexpr const char* kLightspeedVFX = "VZ Lightspeed VFX 02 Left";
constexpr const char* kLightspeedOldVFX = "VZ Lightspeed VFX 01 Left";
constexpr const char* kUnbreakableStaticVFX = "xqorbin unbreakable static";
constexpr const char* kUnbreakableVFX = "xqorbin unbreakable";
// Two names as the animation data has them: the keyword's own, and the one the end of
// combat stops (also in the preview, whose "ExitCombatDamagePhase" every unit hears).
constexpr const char* kGravityVFX = "VZ Gravity VFX Static 04";
constexpr const char* kGravityCombatVFX = "VZ Gravity VFX 01 Static";
constexpr const char* kShockVFX = "VZ Shock VFX 01";
constexpr const char* kShockStaticVFX = "VZ TestShock";

constexpr float kDeathVFXLifetime = 5.0f;
// A shock-skipped attack takes this long, so its animation can play.
constexpr float kShockSkipSeconds = 1.2f;
// Less than a frame: the report of an attacker's death arrives at the next frame.
constexpr float kDeathReportSeconds = 0.001f;
// Between the attacker's own effects and the target's answer.
constexpr float kDefendGap = 0.2f;
constexpr float kCardDefendDelay = 0.1f;
constexpr float kDeathAnimationDelay = 0.05f;
} // namespace

// A block whose unit pointer is null just stores the flag; there is no object to animate.
void UnitBehavior::Keywords::SetLightspeed(bool on)
{
    lightspeed = on;
    if (unit == nullptr)
        return;
    if (on)
        unit->PlayAnimation(kLightspeedVFX);
    else
        unit->StopAnimation(kLightspeedVFX);
}

// The count never goes below 0: 1 with a delta of -3 gives 0. Spending one of several charges
// plays both animations again, and spending the last stops the standing one. In a preview the
// count changes without any animation, as the snapshot brings the count back but could not take
// back an animation.
void UnitBehavior::Keywords::AddUnbreakable(int delta)
{
    unbreakable = std::max(unbreakable + delta, 0);
    if (unit == nullptr || SimulationRunning)
        return;
    if (unbreakable > 0)
    {
        unit->PlayAnimation(kUnbreakableStaticVFX);
        unit->PlayAnimation(kUnbreakableVFX);
    }
    else
        unit->StopAnimation(kUnbreakableStaticVFX);
}

void UnitBehavior::Keywords::AddGravity(int delta)
{
    gravity = std::max(gravity + delta, 0);
    if (unit == nullptr || SimulationRunning)
        return;
    if (gravity > 0)
        unit->PlayAnimation(kGravityVFX);
    else
        unit->StopAnimation(kGravityVFX);
}

// Like the other counters, floored at 0 and silent in a preview. Only the standing animation needs
// stopping when the count reaches 0.
void UnitBehavior::Keywords::AddShock(int delta)
{
    shock = std::max(shock + delta, 0);
    if (unit == nullptr || SimulationRunning)
        return;
    if (shock > 0)
    {
        unit->PlayAnimation(kShockVFX);
        unit->PlayAnimation(kShockStaticVFX);
    }
    else
        unit->StopAnimation(kShockStaticVFX);
}

void UnitBehavior::TempKeywords::SetTempLightspeed(bool on)
{
    // A loan made earlier this turn stands until the per-turn reset takes it back;
    // dropping the flag here would leave the unit fast for good.
    if (tempLightspeed || !on || unit == nullptr || unit->keywords.lightspeed)
        return;
    // Marks the keyword as borrowed, which is what lets OnEnterActionBeginPhase take it back. A
    // unit that is fast by itself never gets here, or the reset would strip its own keyword.
    tempLightspeed = true;
    unit->keywords.lightspeed = true;
    unit->PlayAnimation(kLightspeedVFX);
}

UnitBehavior::UnitBehavior() : Component("UnitBehavior")
{
    RegisterFields();
    LinkBlocks();
}

// The running values are copied too, but target, targetId, inCombat, simulating, dying and died
// are not in the list and start at their defaults. The copied keyword blocks still point at the
// other unit until LinkBlocks runs.
UnitBehavior::UnitBehavior(const UnitBehavior& other)
    : Component(other), attack(other.attack), health(other.health), shield(other.shield),
      attacksPerTurn(other.attacksPerTurn), keywords(other.keywords), destroyOnDeath(other.destroyOnDeath),
      attackTime(other.attackTime), attackSoundTime(other.attackSoundTime), attackVFXTime(other.attackVFXTime),
      postAttackTime(other.postAttackTime), hitVFXName(other.hitVFXName), deathVFXObject(other.deathVFXObject),
      currentHealth(other.currentHealth), tempKeywords(other.tempKeywords), attackTimer(other.attackTimer),
      attacksRemaining(other.attacksRemaining), attackCueSent(other.attackCueSent),
      hitEffectPlayed(other.hitEffectPlayed), previewTally(other.previewTally), snapshot(other.snapshot)
{
    RegisterFields();
    LinkBlocks();
}

UnitBehavior::~UnitBehavior() = default;

void UnitBehavior::RegisterFields()
{
    AddField("attack", &attack);
    AddField("health", &health);
    AddField("shield", &shield);
    AddField("attacksPerTurn", &attacksPerTurn);
    AddField("lightspeed", &keywords.lightspeed);
    AddField("piercing", &keywords.piercing);
    AddField("superPiercing", &keywords.superPiercing);
    AddField("conservation", &keywords.conservation);
    AddField("ranged", &keywords.ranged);
    AddField("rebirth", &keywords.rebirth);
    AddField("unbreakable", &keywords.unbreakable);
    AddField("gravity", &keywords.gravity);
    AddField("shock", &keywords.shock);
    AddField("destroyOnDeath", &destroyOnDeath);
    AddField("attackTime", &attackTime);
    AddField("attackSoundTime", &attackSoundTime);
    AddField("attackVFXTime", &attackVFXTime);
    AddField("postAttackTime", &postAttackTime);
    AddField("hitVFXName", &hitVFXName);
    AddField("deathVFXObject", &deathVFXObject);
}

// Needed after every whole-block copy, because the copy brings the source's unit pointer along.
// With a stale pointer a keyword change here would animate another unit.
void UnitBehavior::LinkBlocks()
{
    keywords.unit = this;
    tempKeywords.unit = this;
    snapshot.keywords.unit = this;
    snapshot.tempKeywords.unit = this;
}

Component* UnitBehavior::Clone() const
{
    return new UnitBehavior(*this);
}

void UnitBehavior::Init()
{
    // An authored 0 becomes 1 and 5 becomes 3.
    attacksPerTurn = std::clamp(attacksPerTurn, 1, 3);
    attackTimer = attackTime;
    // Overrides any current health taken over by the copy constructor: a unit starts at its full
    // health.
    currentHealth = health;

    Space* space = SpaceOf(this);
    GameObject* owner = GetOwner();
    EventSystem::Connect(space, this, "StartSimulation", &UnitBehavior::OnStartSimulation);
    EventSystem::Connect(space, this, "EndSimulation", &UnitBehavior::OnEndSimulation);
    EventSystem::Connect(space, this, "EnterActionBeginPhase", &UnitBehavior::OnEnterActionBeginPhase);
    EventSystem::Connect(space, this, "EnterCombatDamagePhase", &UnitBehavior::OnEnterCombatDamagePhase);
    EventSystem::Connect(space, this, "ExitCombatDamagePhase", &UnitBehavior::OnExitCombatDamagePhase);
    EventSystem::Connect(space, this, "AttackResolved", &UnitBehavior::OnAttackResolved);
    // These three are heard on the unit's own object, so they concern this unit alone; those above
    // reach all units of the space.
    EventSystem::Connect(owner, this, "ReprogramUnit", &UnitBehavior::OnReprogramUnit);
    EventSystem::Connect(owner, this, "EnterResolutionUpkeepPhase", &UnitBehavior::OnEnterResolutionUpkeepPhase);
    EventSystem::Connect(owner, this, "QueryEffectsData", &UnitBehavior::OnQueryEffectsData);
}

// The target may have been destroyed since it was chosen. Its id is kept as a separate string so
// that the lookup and the pointer comparison never have to touch the object itself. Callers test
// this before they read anything from target.
bool UnitBehavior::TargetExists() const
{
    return target != nullptr && !targetId.empty() && HalvernObject::FindById(targetId) == target;
}

void UnitBehavior::Disarm()
{
    target = nullptr;
    targetId.clear();
}

void UnitBehavior::Update(float dt)
{
    if (target == nullptr)
        return;
    Space* space = SpaceOf(this);
    GameObject* owner = GetOwner();
    attackTimer -= dt;

    // A shock uses up one attack without a blow, and without waiting for the timer. With two
    // attacks and one shock, the first update leaves one attack, which then strikes as usual.
    if (keywords.shock > 0)
    {
        // Running out of shocks also stops the shock's standing animation.
        keywords.AddShock(-1);
        --attacksRemaining;
        // The added time keeps the next blow behind the skip's delayed "AttackResolved".
        attackTimer = attackTime + kShockSkipSeconds;
        attackCueSent = false;
        hitEffectPlayed = false;
        PlayAnimation(kShockVFX);
        EventSystem::SendDelayed(space, new NamedEvent("AttackResolved"), kShockSkipSeconds);
        if (attacksRemaining <= 0)
        {
            Disarm();
            EventSystem::SendDelayed(space, new NamedEvent("UnitFinishedAttacking"), kShockSkipSeconds);
        }
        return;
    }

    if (attackTimer <= attackSoundTime && !attackCueSent)
    {
        if (TargetExists() && target->currentHealth > 0)
            EventSystem::Send(owner, new NamedEvent("CardAttack"));
        // Set even when no cue was sent, so the check happens once a blow.
        attackCueSent = true;
    }
    if (attackTimer <= attackVFXTime && !hitEffectPlayed)
    {
        if (TargetExists())
            EventSystem::Send(target->GetOwner(), new PlayAnimationEvent(hitVFXName));
        hitEffectPlayed = true;
    }
    if (attackTimer > 0.0f)
        return;

    // The target died or went away since the attack began: the rest of the turn is lost.
    if (!TargetExists() || target->currentHealth <= 0)
    {
        Disarm();
        EventSystem::Send(space, new NamedEvent("UnitFinishedAttacking"));
        return;
    }
    // Settled before the blow, since Pierce must know whether the ship was the one struck: damage
    // to the ship is not carried further.
    const Battlefield* battlefield = FindBattlefield();
    const UnitBehavior* ship = battlefield ? battlefield->PlayerShipUnit() : nullptr;
    const bool targetIsShip = ship != nullptr && ship == target;
    UnitBehavior* struck = target;
    GameObject* struckObject = struck->GetOwner();

    const int result = DealDamage();
    EventSystem::SendDelayed(owner, new NamedEvent("UnitAttacked"), postAttackTime);
    // The target answers after the attacker's slowest effect. With postAttackTime 0.3 and a
    // longest effect of 0.5 this gives 0.3 + 0.5 + 0.2 = 1.0; a target effect of 0.4 then raises
    // it to 1.4, and Pierce adds the time of a unit that survives the leftover damage.
    float delay = postAttackTime + GetEffectDelayMax("UnitAttacked") + kDefendGap;
    EventSystem::SendDelayed(struckObject, new UnitAttackEvent("AttackedByUnit", this), delay);
    EventSystem::SendDelayed(struckObject, new NamedEvent("CardDefend"), kCardDefendDelay);
    delay += struck->GetEffectDelayMax("AttackedByUnit");
    Pierce(result, targetIsShip, &delay);

    --attacksRemaining;
    // The next blow's countdown starts only when this one has been resolved: a delay of 1.4 and an
    // attackTime of 1.0 make 2.4 seconds.
    attackTimer = delay + attackTime;
    attackCueSent = false;
    hitEffectPlayed = false;
    EventSystem::SendDelayed(space, new NamedEvent("AttackResolved"), delay);
    // Disarming makes later updates return at once, so the finish is reported a single time.
    if (attacksRemaining <= 0)
    {
        Disarm();
        EventSystem::SendDelayed(space, new NamedEvent("UnitFinishedAttacking"), delay);
    }
}

// The instant form of the attack: same damage and piercing as in Update, but the events go out at
// once and no sound or hit cue is sent.
void UnitBehavior::AttackImmediately(UnitBehavior* newTarget)
{
    if (newTarget == nullptr)
        return;
    target = newTarget;
    targetId = newTarget->GetId();
    // Disarmed however the attack ends: an error inside it must not leave a timed attack armed.
    struct Disarming
    {
        UnitBehavior& unit;
        ~Disarming() { unit.Disarm(); }
    } disarming{*this};
    // Shocked attacks are taken off in advance: three attacks with one shock leave two blows. At 0
    // or below the loop is skipped, and "AttackResolved" is still sent.
    attacksRemaining = attacksPerTurn - keywords.shock;
    const Battlefield* battlefield = FindBattlefield();
    const UnitNode* node = GetNode();
    GameObject* owner = GetOwner();
    while (attacksRemaining > 0)
    {
        UnitBehavior* ship = battlefield ? battlefield->PlayerShipUnit() : nullptr;
        const bool targetIsShip = ship != nullptr && ship == target;
        if (!TargetExists())
            return;
        // Only existence is checked: unlike the real combat, which loses the rest of
        // the turn, a Striker here goes on hitting a target already at or below 0.
        const int result = DealDamage();
        EventSystem::Send(owner, new NamedEvent("UnitAttacked"));
        // A null delay tells Pierce to send its events immediately.
        Pierce(result, targetIsShip, nullptr);
        // Having cleared the row, an enemy Striker turns on the ship for its remaining
        // blows here; the real combat loses them instead.
        if (result < 0 && node != nullptr && !node->playerAligned && ship != nullptr && battlefield != nullptr &&
            battlefield->IsRowDefeated(node->row, true))
        {
            target = ship;
            targetId = ship->GetId();
        }
        --attacksRemaining;
    }
    EventSystem::Send(SpaceOf(this), new NamedEvent("AttackResolved"));
}

// Carries leftover damage along the row. A negative result is the struck unit's health below 0 and
// becomes the next victim's damage: 5 damage on 2 health leaves -3, a unit with 1 health passes on
// -2, and one with 4 ends at 2 and stops it. Exactly 0 stops it too. Shield and Unbreakable count
// as usual, since each step goes through ChangeHealth. The loop ends because each pass either
// stops or brings one more living unit to below 0.
void UnitBehavior::Pierce(int result, bool targetIsShip, float* delay)
{
    if (targetIsShip || !(keywords.piercing || keywords.superPiercing))
        return;
    const UnitNode* node = GetNode();
    const Battlefield* battlefield = FindBattlefield();
    if (node == nullptr || battlefield == nullptr)
        return;
    const bool otherSide = !node->playerAligned;
    GameObject* owner = GetOwner();
    while (result < 0)
    {
        // Sent once for each unit beaten with damage to spare, before the next victim is sought.
        EventSystem::Send(owner, new NamedEvent("KilledUnit"));
        UnitBehavior* victim = nullptr;
        // The search starts at column 0 each time and skips units at 0 health or below, which may
        // still stand on their nodes during combat.
        for (int c = 0; c < battlefield->columns && victim == nullptr; ++c)
        {
            UnitBehavior* unit = Battlefield::UnitOnNode(battlefield->GetNodeObject(node->row, c, otherSide));
            if (unit != nullptr && unit->currentHealth > 0)
                victim = unit;
        }
        bool last = false;
        if (victim == nullptr)
        {
            // Only an enemy's Super Piercing carries on into the ship; the boss is never reached so.
            victim = !node->playerAligned && keywords.superPiercing ? battlefield->PlayerShipUnit() : nullptr;
            if (victim == nullptr)
                return;
            // Nothing lies behind the ship, so the loop must not look for another victim after it.
            last = true;
        }
        result = victim->ChangeHealth(result);
        // Only a victim that survives answers the attack.
        if (result > 0)
        {
            GameObject* victimObject = victim->GetOwner();
            if (delay == nullptr)
                EventSystem::Send(victimObject, new UnitAttackEvent("AttackedByUnit", this));
            else
            {
                // Growing the caller's delay makes "AttackResolved" wait for this answer as well.
                EventSystem::SendDelayed(victimObject, new UnitAttackEvent("AttackedByUnit", this), *delay);
                *delay += victim->GetEffectDelayMax("AttackedByUnit");
            }
        }
        if (last)
            return;
    }
}

const Battlefield* UnitBehavior::FindBattlefield() const
{
    const GameObject* owner = GetOwner();
    if (const Battlefield* above = owner ? owner->GetComponentInParent<Battlefield>() : nullptr)
        return above;
    // The ship and an off-grid boss stand outside the battlefield's tree.
    return FindInSpace<Battlefield>(this, "Battlefield");
}

// Applies damage (negative) or healing (positive) and returns the new health. Unbreakable comes
// first, then the shield, then health. The result may be below 0 on purpose: Pierce reads it as
// the damage left over.
int UnitBehavior::ChangeHealth(int delta)
{
    const int old = currentHealth;
    if (delta < 0)
    {
        if (keywords.unbreakable > 0)
        {
            // The whole instance is blocked: the shield stays and nothing is tallied.
            keywords.AddUnbreakable(-1);
            return currentHealth;
        }
        // With shield 2 and a delta of -5, rest is -3: the shield drops to 0 and 3 damage reaches
        // health. With a delta of -1, rest is 1, so the shield keeps 1 and health is untouched.
        const int rest = shield + delta;
        shield = std::max(rest, 0);
        delta = std::min(rest, 0);
    }
    // Healing stops at the maximum: 4 of 5 health healed by 3 gives 5.
    currentHealth = std::min(health, old + delta);
    // Counts the change in health alone; what the shield absorbed is left out.
    if (simulating)
        previewTally += currentHealth - old;
    // In combat the death waits for "AttackResolved", so the unit is still there for the rest of
    // the blow.
    if (currentHealth <= 0 && !inCombat && !simulating)
        Die();
    return currentHealth;
}

// Returns the target's health after the blow, negative for leftover damage; without a target it
// returns 0, which Pierce takes as nothing left over.
int UnitBehavior::DealDamage()
{
    if (target == nullptr)
        return 0;
    // Gravity lowers the attack but not below 0: attack 3 with a temporary 1 and gravity 2 deals
    // 2, and with gravity 6 it deals 0. A blow of 0 still goes to ChangeHealth, where it uses up
    // no Unbreakable charge.
    const int power = attack + tempKeywords.tempAttack;
    // A debuff below 0 deals nothing rather than healing the target.
    const int damage = std::max(std::min(power, std::max(power - keywords.gravity, 0)), 0);
    // These are read before the blow, which may kill the target.
    UnitBehavior* struck = target;
    const bool struckIsUnit = struck->destroyOnDeath;
    const int targetHealth = struck->health;
    GameObject* struckObject = struck->GetOwner();
    const int result = struck->ChangeHealth(-damage);
    if (simulating || damage <= 0)
        return result;
    Space* space = SpaceOf(this);
    // The shake grows with the share of maximum health lost, up to 0.5: 4 damage on a maximum of 8
    // gives 0.25, halved to 0.125.
    if (struckIsUnit)
    {
        // In floating point: a target whose maximum health is 0 saturates the shake.
        const float strength = std::min(std::max(damage * 0.5f / static_cast<float>(targetHealth), 0.0f), 1.0f) * 0.5f;
        if (space != nullptr)
            EventSystem::SendDelayed(space, new CameraShake("CameraShake", strength), postAttackTime);
    }
    else
    {
        // Told to the space and to the struck object, since each has its own listeners.
        EventSystem::Send(space, new NamedEvent("BossDamaged"));
        EventSystem::Send(struckObject, new NamedEvent("BossDamaged"));
    }
    return result;
}

// Null for a unit that stands on no node; callers have to allow for it.
UnitNode* UnitBehavior::GetNode() const
{
    const GameObject* owner = GetOwner();
    return owner ? owner->GetComponentInParent<UnitNode>() : nullptr;
}

// Carries out a death. In a preview only "CardDeath" goes out and the flags are set; the death
// effect, desolation, the side's death event, the return to the deck and the removal belong to a
// real death.
void UnitBehavior::Die()
{
    // The ship and the boss report their death at every "AttackResolved", but never
    // inside a death of their own; a unit removed on death dies once.
    if (dying || (died && destroyOnDeath))
        return;
    // Listeners to the events below may cause damage that leads back here; the flag stops that
    // second entry.
    dying = true;
    if (destroyOnDeath)
        died = true;

    GameObject* owner = GetOwner();
    Space* space = SpaceOf(this);
    UnitNode* node = GetNode();

    if (!simulating && space != nullptr && !deathVFXObject.empty())
    {
        GameObject* effect = nullptr;
        try
        {
            effect = new GameObject(*Archetypes::GetArchetype(deathVFXObject));
        }
        catch (const std::exception&)
        {
            // A unit without a death effect just dies.
        }
        if (effect != nullptr)
        {
            space->AddObject(effect);
            const Transform* from = owner ? owner->GetComponent<Transform>() : nullptr;
            if (Transform* to = effect->GetComponent<Transform>(); to != nullptr && from != nullptr)
            {
                // Slightly different depth from the unit, at the same place, so the two don't
                // share one depth.
                to->SetZPos(from->zPos - 0.01f);
                to->SetTranslation(from->translation);
            }
            // The effect is an object of its own and outlives the unit, so it gets its own removal
            // order.
            EventSystem::SendDelayed(effect, new NamedEvent("DestroyGameObject"), kDeathVFXLifetime);
            EventSystem::SendDelayed(effect, new PlayAnimationEvent("SampleDeath"), kDeathAnimationDelay);
        }
    }

    // Desolation needs a real death during combat; Conservation prevents it.
    if (!keywords.conservation && inCombat && !simulating && node != nullptr)
        node->Desolate();

    EventSystem::Send(owner, new NamedEvent("CardDeath"));

    if (!simulating)
    {
        // A unit without a node is on the player's side only if it is the battlefield's ship;
        // otherwise its death counts as an enemy's.
        const Battlefield* battlefield = FindInSpace<Battlefield>(this, "Battlefield");
        const bool playerSide = node != nullptr
                                    ? node->playerAligned
                                    : battlefield != nullptr && owner != nullptr && battlefield->playerShip == owner;
        EventSystem::Send(space, new NamedEvent(playerSide ? "PlayerUnitDied" : "EnemyUnitDied"));
    }

    // Has to come before the removal, as it reads the archetype name from the owner.
    if (keywords.rebirth && !simulating)
        PutBackIntoDeck();

    // Lets a unit that is not removed on death report again at a later "AttackResolved".
    dying = false;
    if (simulating || !destroyOnDeath || owner == nullptr)
        return;
    // An attacker that dies between its blows plays no more of them: it reports
    // finished once, after the other deaths of this resolution, so the combat goes on.
    if (target != nullptr)
    {
        Disarm();
        EventSystem::SendDelayed(space, new NamedEvent("UnitFinishedAttacking"), kDeathReportSeconds);
    }
    owner->Destroy();
}

void UnitBehavior::PutBackIntoDeck()
{
    const GameObject* owner = GetOwner();
    const CardManager* manager = FindInSpace<CardManager>(this, "CardManager");
    Deck* deck = manager ? manager->deck : nullptr;
    if (owner == nullptr || deck == nullptr)
        return;
    const std::size_t count = deck->cards.size();
    unsigned int index = 0;
    // An empty deck must not reach the subtraction: count is unsigned, and 0 - 1 would wrap to a
    // huge number. With no card or one card the index stays 0.
    if (count >= 2)
    {
        Random random("Random Seed");
        index = random.Range(0, count - 1);
    }
    deck->InsertCard(owner->GetArchetypeName(), index);
}

// The time effects take when played one after another: 0.5 and 0.3 seconds give 0.8.
// GetEffectDelayMax gives 0.5 for the same pair, the time when they play together. Both return 0
// if no effect listens to the event.
float UnitBehavior::GetEffectDelaySum(const std::string& eventName) const
{
    float sum = 0.0f;
    if (const GameObject* owner = GetOwner())
        for (const UnitVFXEffect* effect : owner->GetComponents<UnitVFXEffect>())
            if (effect->IsListeningTo(eventName))
                sum += effect->vfxTime;
    return sum;
}

float UnitBehavior::GetEffectDelayMax(const std::string& eventName) const
{
    float most = 0.0f;
    if (const GameObject* owner = GetOwner())
        for (const UnitVFXEffect* effect : owner->GetComponents<UnitVFXEffect>())
            if (effect->IsListeningTo(eventName))
                most = std::max(most, effect->vfxTime);
    return most;
}

// Saves what a preview can change. ChangeHealth and Die look at simulating, so from here on damage
// is tallied and no unit is really removed.
void UnitBehavior::OnStartSimulation(const NamedEvent* event)
{
    (void)event;
    snapshot.attack = attack;
    snapshot.currentHealth = currentHealth;
    snapshot.health = health;
    snapshot.shield = shield;
    snapshot.attacksPerTurn = attacksPerTurn;
    snapshot.keywords = keywords;
    snapshot.tempKeywords = tempKeywords;
    snapshot.died = died;
    simulating = true;
    previewTally = 0;
}

void UnitBehavior::OnEndSimulation(const NamedEvent* event)
{
    (void)event;
    // A unit that missed the start (it failed on the way) has no snapshot of this preview.
    if (!simulating)
        return;
    attack = snapshot.attack;
    currentHealth = snapshot.currentHealth;
    health = snapshot.health;
    shield = snapshot.shield;
    attacksPerTurn = snapshot.attacksPerTurn;
    // The blocks are replaced whole, unit pointers included, hence LinkBlocks below. previewTally
    // is not reset here, so it can still be read after the preview.
    keywords = snapshot.keywords;
    tempKeywords = snapshot.tempKeywords;
    died = snapshot.died;
    LinkBlocks();
    simulating = false;
}

void UnitBehavior::OnEnterActionBeginPhase(const NamedEvent* event)
{
    (void)event;
    tempKeywords.tempAttack = 0;
    // Takes back only borrowed speed; a unit's own Lightspeed has no loan flag and stays.
    if (tempKeywords.tempLightspeed)
    {
        keywords.lightspeed = false;
        StopAnimation(kLightspeedVFX);
    }
    tempKeywords.tempLightspeed = false;
    StopAnimation(kLightspeedOldVFX);
    tempKeywords.tempStriker = 0;
    tempKeywords.tempPiercing = false;
}

void UnitBehavior::OnEnterCombatDamagePhase(const NamedEvent* event)
{
    (void)event;
    // From now on ChangeHealth leaves deaths to OnAttackResolved.
    inCombat = true;
}

void UnitBehavior::OnExitCombatDamagePhase(const NamedEvent* event)
{
    (void)event;
    // Turned off first, so a death found below does not desolate its node.
    inCombat = false;
    keywords.gravity = 0;
    StopAnimation(kGravityCombatVFX);
    // Damage after this unit heard the last "AttackResolved" (a death effect of a unit
    // heard after it) would otherwise leave it standing below 1 health.
    if (!simulating && destroyOnDeath && currentHealth < 1)
        Die();
}

// Settles the deaths put off during combat: each unit hears the event and checks its own health.
// It runs in a preview too, where Die removes nothing.
void UnitBehavior::OnAttackResolved(const NamedEvent* event)
{
    (void)event;
    if (currentHealth < 1)
        Die();
}

void UnitBehavior::OnReprogramUnit(const NamedEvent* event)
{
    (void)event;
    keywords.conservation = false;
    // Adding the negated count gives 0 and also stops the standing animation, which a plain
    // assignment would not.
    keywords.AddGravity(-keywords.gravity);
    keywords.lightspeed = false;
    StopAnimation(kLightspeedVFX);
    keywords.piercing = false;
    keywords.ranged = false;
    keywords.AddShock(-keywords.shock);
    keywords.superPiercing = false;
    keywords.AddUnbreakable(-keywords.unbreakable);
    // The fresh block has lost its unit pointer, so the next line sets it again.
    tempKeywords = TempKeywords();
    tempKeywords.unit = this;
    attacksPerTurn = 1;
    GameObject* owner = GetOwner();
    if (owner == nullptr)
        return;
    // A separate list of pointers, so removing components from the owner does not disturb the
    // loop.
    std::vector<UnitVFXEffect*> effects = owner->GetComponents<UnitVFXEffect>();
    for (auto effect = effects.rbegin(); effect != effects.rend(); ++effect)
        owner->RemoveComponent(*effect);
    EventSystem::Send(owner, new StopParticleEvent("StopParticlePattern", "All"));
}

// Passes the phase event to each listening effect in turn, so they play one after another: effects
// of 0.5 and 0.3 seconds start at 0 and 0.5.
void UnitBehavior::OnEnterResolutionUpkeepPhase(const NamedEvent* event)
{
    GameObject* owner = GetOwner();
    if (owner == nullptr)
        return;
    float delay = 0.0f;
    for (UnitVFXEffect* effect : owner->GetComponents<UnitVFXEffect>())
    {
        if (!effect->IsListeningTo(event->name))
            continue;
        EventSystem::SendDelayed(effect, new NamedEvent(event->name), delay);
        delay += effect->vfxTime;
    }
}

// Answers go to the unit's own object, where the query was heard.
void UnitBehavior::SendEffectRecord(const std::string& effectName, const std::string& description,
                                    const std::string& iconPath)
{
    EventSystem::Send(GetOwner(), new EffectQueryEvent("ReturnEffectData", effectName, description, iconPath));
}

// Answers a query with one record for each keyword it finds, in the order of the checks. Counted
// keywords put their number into both name and text, so a shock of 2 gives "Shock 2" and "skips
// its next 2 attacks".
void UnitBehavior::OnQueryEffectsData(const NamedEvent* event)
{
    (void)event;
    const std::string icons = "Assets/Textures/Icons/";
    if (attacksPerTurn >= 2)
        SendEffectRecord(attacksPerTurn == 2 ? "Twinstriker" : "Multistriker",
                         "This unit attacks " + std::to_string(attacksPerTurn) + " times each combat",
                         icons + "StrikerIcon.png.meta");
    if (keywords.conservation)
        SendEffectRecord("Conservation", "If this unit's zone would be desolated, it isn't",
                         icons + "ConservationIcon.png.meta");
    if (keywords.lightspeed)
        SendEffectRecord("Lightspeed", "This unit attacks first in combat", icons + "LightspeedIcon.png.meta");
    if (keywords.piercing)
        SendEffectRecord("Piercing",
                         "If this unit attacks and defeats another unit, leftover damage is dealt to the unit behind "
                         "the one that was defeated",
                         icons + "PierceIcon.png.meta");
    if (keywords.ranged)
        SendEffectRecord("Ranged", "This unit can attack even if it is not in the front of the lane",
                         icons + "RangedIcon.png.meta");
    if (keywords.rebirth)
        SendEffectRecord("Rebirth", "When this unit dies, it is shuffled back into the deck", "");
    if (keywords.gravity != 0)
    {
        const std::string n = std::to_string(keywords.gravity);
        SendEffectRecord("Gravity " + n, "This unit loses " + n + " attack until the end of combat this turn",
                         icons + "GravityIcon.png.meta");
    }
    if (keywords.shock != 0)
    {
        const std::string n = std::to_string(keywords.shock);
        SendEffectRecord("Shock " + n, "This unit skips its next " + n + " attacks", icons + "ShockIcon.png.meta");
    }
    if (keywords.unbreakable != 0)
    {
        const std::string n = std::to_string(keywords.unbreakable);
        SendEffectRecord("Unbreakable " + n, "This unit blocks the next " + n + " instances of damage dealt to it",
                         icons + "UnbreakableIcon.png.meta");
    }
}

// Without an owner nothing is sent, so the keyword setters need no check of their own.
void UnitBehavior::PlayAnimation(const std::string& animation)
{
    if (GameObject* owner = GetOwner())
        EventSystem::Send(owner, new PlayAnimationEvent(animation));
}

void UnitBehavior::StopAnimation(const std::string& animation)
{
    if (GameObject* owner = GetOwner())
        EventSystem::Send(owner, new StopAnimationEvent(animation));
}

} // namespace Halvern
