/*
 * Tells the component factory which concrete component types the game has. The program's main
 * function calls this once, after the engine's Init and before it creates the main space, so the
 * types are known before the first state's objects are read. A new component needs both its header
 * in the include list and a Register line below. Nothing here creates a component or keeps state;
 * the singleton factory holds the result.
 */
#include "RegisterGameComponents.h"

#include "AcidDebuff.h"
#include "ActionCardBuffs.h"
#include "ActionCardDebuffs.h"
#include "ActionCardExecute.h"
#include "ActionCardStats.h"
#include "ActionCardTemporary.h"
#include "ActionCardUtility.h"
#include "AddCardsOnEvent.h"
#include "AlertOnStats.h"
#include "ArchetypeLoader.h"
#include "AwardOnEvent.h"
#include "Battlefield.h"
#include "BossActionAI.h"
#include "BossMovement.h"
#include "ButtonFeedback.h"
#include "Camera.h"
#include "CardDisplay.h"
#include "CardGfx.h"
#include "CardInfo.h"
#include "CardManager.h"
#include "CardPileDisplay.h"
#include "CardSfx.h"
#include "ChangeSceneOnDeath.h"
#include "CheatCodeManager.h"
#include "CombatManager.h"
#include "ComponentFactory.h"
#include "Deck.h"
#include "DiscardPile.h"
#include "EffectDataContainer.h"
#include "EncounterEnemySpawner.h"
#include "FadeOnEvent.h"
#include "FighterEffectBuff.h"
#include "FighterEffectDamage.h"
#include "FighterEffectDebuff.h"
#include "FighterEffectStats.h"
#include "FighterEffectUtility.h"
#include "GameCursor.h"
#include "GamestateChanger.h"
#include "GrowthBuff.h"
#include "HighlightObjectsOnEvent.h"
#include "HowToPlayScreenComponent.h"
#include "IndividualCardDisplay.h"
#include "ManaManager.h"
#include "MementoEffectBuff.h"
#include "MementoEffectDamage.h"
#include "MementoEffectDebuff.h"
#include "MementoEffectStats.h"
#include "MementoEffectUtility.h"
#include "MoveOnEvent.h"
#include "NonTargetedAction.h"
#include "ObjectiveText.h"
#include "OnClickChangeVolume.h"
#include "OnClickEvent.h"
#include "OnClickEventSystems.h"
#include "OnHoverEvent.h"
#include "PauseScreenComponent.h"
#include "PauseScreenSpaceComponent.h"
#include "PhaseManager.h"
#include "PhaseText.h"
#include "PlayCardOnEvent.h"
#include "PlayerHand.h"
#include "QuitScreenComponent.h"
#include "QuitToCreditsScreenComponent.h"
#include "QuitToMainMenuScreenComponent.h"
#include "ReactionEffectBuff.h"
#include "ReactionEffectDamage.h"
#include "ReactionEffectDebuff.h"
#include "ReactionEffectStats.h"
#include "ReactionEffectUtility.h"
#include "ResetAwardStats.h"
#include "RetaliateEffectBuff.h"
#include "RetaliateEffectDamage.h"
#include "RetaliateEffectDebuff.h"
#include "RetaliateEffectStats.h"
#include "RetaliateEffectUtility.h"
#include "ScrollCredits.h"
#include "SendEventsOnEvent.h"
#include "ShipAnimController.h"
#include "ShipHealthAudio.h"
#include "SpawnArchetypeOnEvent.h"
#include "SpawnUnitsOnEvent.h"
#include "SpriteText.h"
#include "StarlightBuff.h"
#include "StatusEffectDisplay.h"
#include "TimeCompletion.h"
#include "Tooltips.h"
#include "TutorialDraftManager.h"
#include "TutorialEncounterManager.h"
#include "TutorialEventEffect.h"
#include "UndefeatedEffectBuff.h"
#include "UndefeatedEffectDamage.h"
#include "UndefeatedEffectDebuff.h"
#include "UndefeatedEffectStats.h"
#include "UndefeatedEffectUtility.h"
#include "UnitBehavior.h"
#include "UnitNode.h"

namespace Halvern
{

void RegisterGameComponents()
{
    // Each type is passed as a template argument, so its header must be included above. A class
    // that is renamed or removed therefore breaks the build here instead of going unnoticed until
    // some object asks for it.
    ComponentFactory* factory = ComponentFactory::GetInstance();
    // The factory keeps them in byte order of name, whatever the order here.
    factory->Register<AcidDebuff>();
    // The action cards have their own set of six endings: Buffs, Debuffs, Execute, Stats,
    // Temporary and Utility. They do not follow the five endings of the Fighter group and its
    // like, so a change to one set does not carry over to the other.
    factory->Register<ActionCardBuffs>();
    factory->Register<ActionCardDebuffs>();
    factory->Register<ActionCardExecute>();
    factory->Register<ActionCardStats>();
    factory->Register<ActionCardTemporary>();
    factory->Register<ActionCardUtility>();
    factory->Register<AddCardsOnEvent>();
    factory->Register<AlertOnStats>();
    factory->Register<ArchetypeLoader>();
    // UnitNode looks this component up for the opposing front node and for predicted health
    // changes. In a space without one, it answers null and 0.
    factory->Register<Battlefield>();
    factory->Register<BossActionAI>();
    factory->Register<BossMovement>();
    factory->Register<ButtonFeedback>();
    factory->Register<Camera>();
    factory->Register<CardDisplay>();
    factory->Register<CardGfx>();
    factory->Register<CardInfo>();
    // UnitEffectUtility draws and discards through this component, found in the space under the
    // name "CardManager". Without it, that effect can still change mana but skips its card work
    // silently.
    factory->Register<CardManager>();
    factory->Register<CardPileDisplay>();
    factory->Register<CardSfx>();
    factory->Register<ChangeSceneOnDeath>();
    factory->Register<CombatManager>();
    factory->Register<Deck>();
    factory->Register<DiscardPile>();
    factory->Register<EffectDataContainer>();
    factory->Register<EncounterEnemySpawner>();
    factory->Register<FadeOnEvent>();
    // Fighter, Memento, Reaction, Retaliate and Undefeated each register the same five endings:
    // Buff, Damage, Debuff, Stats and Utility. A new kind of effect for all these triggers needs
    // one line in each group. Shared classes such as UnitEffectDebuff and UnitEffectStats are left
    // out, since only the leaves connect a trigger.
    factory->Register<FighterEffectBuff>();
    factory->Register<FighterEffectDamage>();
    factory->Register<FighterEffectDebuff>();
    factory->Register<FighterEffectStats>();
    factory->Register<FighterEffectUtility>();
    // UnitNode asks this component for the held card whenever it judges a drop. With no cursor in
    // the space, a node's validTarget stays false.
    factory->Register<GameCursor>();
    factory->Register<GamestateChanger>();
    factory->Register<GrowthBuff>();
    factory->Register<HighlightObjectsOnEvent>();
    factory->Register<HowToPlayScreenComponent>();
    factory->Register<IndividualCardDisplay>();
    factory->Register<ManaManager>();
    factory->Register<MementoEffectBuff>();
    factory->Register<MementoEffectDamage>();
    factory->Register<MementoEffectDebuff>();
    factory->Register<MementoEffectStats>();
    factory->Register<MementoEffectUtility>();
    factory->Register<MoveOnEvent>();
    factory->Register<NonTargetedAction>();
    factory->Register<ObjectiveText>();
    // OnClickChangeVolume derives from OnClickEventSystems, which derives from OnClickEvent. Each
    // is a usable button of its own, so each needs its own line; registering a base does not cover
    // the classes below it. The derived type may come first, as it does here.
    factory->Register<OnClickChangeVolume>();
    factory->Register<OnClickEvent>();
    factory->Register<OnClickEventSystems>();
    factory->Register<OnHoverEvent>();
    // Two separate types with close names; one line does not stand in for the other.
    factory->Register<PauseScreenComponent>();
    factory->Register<PauseScreenSpaceComponent>();
    factory->Register<PhaseManager>();
    factory->Register<PhaseText>();
    factory->Register<PlayCardOnEvent>();
    factory->Register<PlayerHand>();
    factory->Register<QuitScreenComponent>();
    factory->Register<QuitToCreditsScreenComponent>();
    factory->Register<QuitToMainMenuScreenComponent>();
    factory->Register<ReactionEffectBuff>();
    factory->Register<ReactionEffectDamage>();
    factory->Register<ReactionEffectDebuff>();
    factory->Register<ReactionEffectStats>();
    factory->Register<ReactionEffectUtility>();
    factory->Register<RetaliateEffectBuff>();
    factory->Register<RetaliateEffectDamage>();
    factory->Register<RetaliateEffectDebuff>();
    factory->Register<RetaliateEffectStats>();
    factory->Register<RetaliateEffectUtility>();
    factory->Register<ShipAnimController>();
    factory->Register<ShipHealthAudio>();
    factory->Register<ScrollCredits>();
    factory->Register<SpriteText>();
    factory->Register<StarlightBuff>();
    factory->Register<StatusEffectDisplay>();
    factory->Register<Tooltips>();
    factory->Register<TutorialDraftManager>();
    factory->Register<TutorialEncounterManager>();
    factory->Register<UndefeatedEffectBuff>();
    factory->Register<UndefeatedEffectDamage>();
    factory->Register<UndefeatedEffectDebuff>();
    factory->Register<UndefeatedEffectStats>();
    factory->Register<UndefeatedEffectUtility>();
    factory->Register<UnitBehavior>();
    // A node's constructor registers only "playerAligned" as a field. Its row and column are not
    // registered there, so they stay at 0 until code sets them.
    factory->Register<UnitNode>();
    // From here to the end the list is no longer alphabetical. Search this tail as well before
    // adding a type, so that it is not registered a second time.
    factory->Register<TutorialEventEffect>();
    factory->Register<TimeCompletion>();
    factory->Register<SpawnUnitsOnEvent>();
    factory->Register<SpawnArchetypeOnEvent>();
    factory->Register<SendEventsOnEvent>();
    factory->Register<ResetAwardStats>();
    factory->Register<CheatCodeManager>();
    factory->Register<AwardOnEvent>();
}

} // namespace Halvern
