/*
 * Shows two kinds of course text when the player's vehicle enters a trigger: a hint on the HUD to
 * release the drive control, and the level's goal. Each component latches a flag in its run state,
 * so later entries do nothing. The goal's flag is cleared by Awake and again when the level loader
 * announces a restart, which also hands the goal to the intro banner once more.
 */
#include "game/levels/level_texts.h"

#include "game/levels/collider_detection.h"
#include "game/levels/level_loader.h"
#include "game/levels/level_seams.h"
#include "platform/graphics/text_mesh.h"

namespace Rovanta {

namespace {

// The routine outlives the call that started it, so it holds a Ref and tests it after the wait: a
// text destroyed meanwhile is skipped.
Platform::Routine HideLater(Platform::Ref<Platform::GameObject> text, float seconds)
{
    co_await Platform::WaitForSecondsRealtime{seconds};
    if (text) text->SetActive(false);
}

} // namespace

void ReleaseToBreakActivate::OnTriggerEnter(Platform::Collider& other)
{
    if (run->isAlreadyShowed || !RuleLayers::IsPlayerVehicle(other)) return;
    // Latched before releaseToBreak is read, so a first entry with the hint switched off still
    // uses up the one showing.
    run->isAlreadyShowed = true;
    if (!releaseToBreak) return;
    if (auto* hud = FindSeam<IHud>()) hud->ShowReleaseToBreak();
}

const std::array<std::string, TextIntroCount>& TextToShowOnTrigger::textsArray()
{
    // The position is the textIntros value, so a reordered enumeration needs the same reordering
    // here.
    static const std::array<std::string, TextIntroCount> texts{
        "Reach the Parking", "Find a Way Out", "Climb the Tower", "Jump the Gaps", "Race to the Finish",
        "Score a Goal", "Score 2 Goals", "Score 3 Goals", "Push 2 Balls into Any Goal", "Push 3 Balls into Any Goal",
        "Push Ball to Flag", "Push All Balls to Flag", "Score in the Golf Hole", "Push All Balls into Water",
        "Push All Cars into Water", "Push All Cars Off"};
    return texts;
}

const std::string& TextToShowOnTrigger::Text() const
{
    static const std::string none;
    const auto index = static_cast<int>(txtIntro);
    // Value 3 gives "Jump the Gaps"; 16 or -1 gives the static empty string, so the returned
    // reference stays valid either way.
    return index >= 0 && index < TextIntroCount ? textsArray()[static_cast<std::size_t>(index)] : none;
}

void TextToShowOnTrigger::Awake()
{
    run->isActivated = false;
    if (textMesh) textMesh->text = Text();
}

void TextToShowOnTrigger::Start()
{
    if (auto loader = LevelLoader::instance) {
        // The subscription is this component's own and goes with it.
        run->restarting = Platform::ScopedSubscription(loader->OnLevelRestarting, [this] { Restart(); });
    }
    HandToBanner();
}

void TextToShowOnTrigger::HandToBanner() const
{
    if (!isActiveOnStart) return;
    if (auto* banner = FindSeam<IIntroBanner>()) banner->SetProperData(static_cast<int>(txtIntro), Text());
}

void TextToShowOnTrigger::OnTriggerEnter(Platform::Collider& other)
{
    if (RuleLayers::IsPlayerVehicle(other)) ShowText();
}

void TextToShowOnTrigger::ShowText()
{
    if (run->isActivated) return;
    run->isActivated = true;
    if (!textObj) return;
    textObj->SetActive(true);
    run->hide = StartRoutine(HideLater(textObj, timeToHide));
}

void TextToShowOnTrigger::Restart()
{
    // The pending hide must end here, or it would cut short the next showing: shown at 0 s,
    // restarted at 1 s and shown again at 1.5 s, a 2 s text would vanish at 2 s instead of 3.5 s.
    StopRoutine(run->hide);
    if (textObj) textObj->SetActive(false);
    run->isActivated = false;
    HandToBanner();
}

} // namespace Rovanta
