/*
 * Saves data containers without an explicit request: minimal and aggressive ones when the
 * application pauses or quits, aggressive ones also property by property on creation and change.
 * AttachSaveEvents sorts the controllers by saving mode into two collections and subscribes to the
 * events; until it is called, nothing is saved from here. DetachSaveEvents ends the subscriptions
 * but leaves the collections filled, and UpdateConfigSettings compares them with the current modes
 * and attaches anew on a difference. The event handlers decide by these collections and by
 * watchedProperties, the table of properties whose updates are followed, all on the main thread.
 */
#include "data/automatic_save_controller.h"

#include <algorithm>

#include "core/logging/log.h"
#include "core/services/core.h"
#include "platform/main_thread.h"

namespace Mirvalen::Data {

// Subscribes to nothing yet. `properties` may be null: the modes then come from the controllers'
// own configurations, and only the pause and quit events are used.
AutomaticSaveController::AutomaticSaveController(std::shared_ptr<Properties> properties,
                                                 DataContainerControllers& dataContainerControllers,
                                                 DataSaveController& dataSaveController)
    : properties(std::move(properties)), dataContainerControllers(dataContainerControllers),
      dataSaveController(dataSaveController)
{
}

// The handlers capture `this`, so they must be gone before the object is. The property watches are
// plain tokens that have to be removed by hand, and the detach expects the main thread.
AutomaticSaveController::~AutomaticSaveController() { DetachSaveEvents(); }

void AutomaticSaveController::AttachSaveEvents()
{
    PLATFORM_CHECK_MAIN_THREAD("AutomaticSaveController::AttachSaveEvents");
    Log::Info("Attaching automatic save events..");
    // A second attachment without a detach would otherwise subscribe everything twice.
    DetachSaveEvents();
    // Detaching does not empty these, and leftovers would put a container in twice.
    minimalDataContainerControllers.clear();
    aggressiveDataContainerControllers.Clear();
    for (const auto& [key, controller] : dataContainerControllers.Controllers()) {
        switch (SavingModeOf(*controller)) {
        case SavingMode::Minimal:
            minimalDataContainerControllers.push_back(controller);
            break;
        case SavingMode::Aggresive:
            // An aggressive container goes into both collections, because the saves on pause and
            // quit walk only the minimal list.
            minimalDataContainerControllers.push_back(controller);
            // Kept by key, since IsAggressive looks a property up by the key of its current
            // container.
            aggressiveDataContainerControllers.Add(key, controller);
            break;
        default:
            break;
        }
    }
    if (minimalDataContainerControllers.empty() && aggressiveDataContainerControllers.empty()) return;

    Log::InfoFormat("Attaching automatic save events for '{0}' minimal containers.",
                    minimalDataContainerControllers.size());
    // Without a host the pause and quit saves are left out, but the property events below are
    // still attached.
    if (auto current = Core::ScriptletHost()) {
        applicationPause = Platform::ScopedSubscription(
            current->ApplicationPause(), [this](bool paused) { OnScriptletHostApplicationPause(paused); });
        applicationQuit =
            Platform::ScopedSubscription(current->ApplicationQuit(), [this] { OnScriptletHostApplicationQuit(); });
    }
    // Minimal containers do not react to single properties, so with them alone the attachment is
    // complete here.
    if (!properties || aggressiveDataContainerControllers.empty()) return;

    Log::InfoFormat("Attaching automatic save events for '{0}' aggressive containers.",
                    aggressiveDataContainerControllers.size());
    propertyCreated = Platform::ScopedSubscription(
        properties->PropertyCreated(),
        [this](const std::shared_ptr<PropertyData>& propertyData) { OnPropertyCreated(propertyData); });
    propertyRemoved = Platform::ScopedSubscription(
        properties->PropertyRemoved(),
        [this](const std::shared_ptr<PropertyData>& propertyData) { OnPropertyRemoved(propertyData); });
    for (const auto& [key, controller] : aggressiveDataContainerControllers) {
        // The creation handler covers only properties made from now on; those already in the
        // containers are taken up here.
        for (const auto& [propertyKey, propertyData] : controller->GetContainerProperties()) WatchProperty(propertyData);
    }
}

void AutomaticSaveController::DetachSaveEvents()
{
    PLATFORM_CHECK_MAIN_THREAD("AutomaticSaveController::DetachSaveEvents");
    applicationPause.Reset();
    applicationQuit.Reset();
    propertyCreated.Reset();
    propertyRemoved.Reset();
    // Every watch ends here, also of properties that moved out of their container since the attachment.
    for (auto& [record, watch] : watchedProperties) {
        // The table's key is a raw pointer that may outlast its property, so the property is
        // reached only through the weak record. If it no longer locks, there is nothing left to
        // unsubscribe from.
        if (auto live = watch.record.lock()) live->PropertyUpdated().Remove(watch.token);
    }
    watchedProperties.clear();
}

void AutomaticSaveController::UpdateConfigSettings()
{
    PLATFORM_CHECK_MAIN_THREAD("AutomaticSaveController::UpdateConfigSettings");
    bool changed = false;
    // Each mode has one expected state: manual in neither collection, minimal in the list only,
    // aggressive in the map. A container switched from minimal to aggressive is listed but not
    // mapped, so `changed` becomes true.
    for (const auto& [key, controller] : dataContainerControllers.Controllers()) {
        const bool listed = std::find(minimalDataContainerControllers.begin(), minimalDataContainerControllers.end(),
                                      controller) != minimalDataContainerControllers.end();
        const bool mapped = aggressiveDataContainerControllers.Contains(key);
        switch (SavingModeOf(*controller)) {
        case SavingMode::ManualOnly:
            changed = changed || listed || mapped;
            break;
        case SavingMode::Minimal:
            changed = changed || !listed || mapped;
            break;
        case SavingMode::Aggresive:
            // `listed` needs no test here, because the attachment puts each mapped controller into
            // the list as well.
            changed = changed || !mapped;
            break;
        default:
            break;
        }
    }
    // With no difference the running subscriptions and watches stay untouched.
    if (!changed) return;
    DetachSaveEvents();
    AttachSaveEvents();
}

void AutomaticSaveController::DetachPropertiesEvents(const std::vector<std::shared_ptr<PropertyData>>& propertiesData)
{
    PLATFORM_CHECK_MAIN_THREAD("AutomaticSaveController::DetachPropertiesEvents");
    if (aggressiveDataContainerControllers.empty()) return;
    for (const auto& propertyData : propertiesData) {
        // Call this while the properties still belong to their old container. The test reads the
        // current container key, so one that has already moved to a container that is not
        // aggressive is passed over and stays watched until DetachSaveEvents.
        if (propertyData && IsAggressive(*propertyData)) UnwatchProperty(*propertyData);
    }
}

void AutomaticSaveController::OnScriptletHostApplicationPause(bool paused)
{
    PLATFORM_CHECK_MAIN_THREAD("AutomaticSaveController::OnScriptletHostApplicationPause");
    // The event also comes with false, on resuming, when nothing is saved.
    if (paused) SaveContainer();
}

void AutomaticSaveController::OnScriptletHostApplicationQuit() { SaveContainer(); }

void AutomaticSaveController::SaveContainer()
{
    PLATFORM_CHECK_MAIN_THREAD("AutomaticSaveController::SaveContainer");
    // A save may answer at once and its handlers may re-attach, which rebuilds the list: walk a copy.
    const auto containers = minimalDataContainerControllers;
    for (const auto& controller : containers) dataSaveController.SaveContainer(controller->Key(), true, {});
}

void AutomaticSaveController::OnPropertyCreated(const std::shared_ptr<PropertyData>& propertyData)
{
    PLATFORM_CHECK_MAIN_THREAD("AutomaticSaveController::OnPropertyCreated");
    if (!propertyData || !IsAggressive(*propertyData)) return;
    Log::InfoFormat("Saving property '{0}' in container '{1}' because it was just created.", propertyData->Key,
                    propertyData->CurrentDataContainerKey());
    // The new property has no watch yet, so its first value is saved directly.
    SavePropertyForAggressiveMode(*propertyData);
    // WatchProperty skips an address already in the table. A new property may occupy the memory of
    // a dead one whose entry is still there, and without this removal it would go unwatched.
    UnwatchProperty(*propertyData);
    WatchProperty(propertyData);
}

void AutomaticSaveController::OnPropertyRemoved(const std::shared_ptr<PropertyData>& propertyData)
{
    PLATFORM_CHECK_MAIN_THREAD("AutomaticSaveController::OnPropertyRemoved");
    if (propertyData && IsAggressive(*propertyData)) UnwatchProperty(*propertyData);
}

void AutomaticSaveController::PropertyDataOnPropertyUpdated(PropertyData& propertyData)
{
    PLATFORM_CHECK_MAIN_THREAD("AutomaticSaveController::PropertyDataOnPropertyUpdated");
    Log::InfoFormat("Saving property '{0}' in container '{1}' because its value changed.", propertyData.Key,
                    propertyData.CurrentDataContainerKey());
    // The mode is not tested again, because a watch begins only for a property found in an
    // aggressive container.
    SavePropertyForAggressiveMode(propertyData);
}

void AutomaticSaveController::SavePropertyForAggressiveMode(const PropertyData& propertyData)
{
    PLATFORM_CHECK_MAIN_THREAD("AutomaticSaveController::SavePropertyForAggressiveMode");
    dataSaveController.SaveProperty(propertyData.Key, true, {});
}

std::vector<std::string> AutomaticSaveController::MinimalContainerKeys() const
{
    std::vector<std::string> keys;
    // The result includes the aggressive containers, which are in this list too.
    for (const auto& controller : minimalDataContainerControllers) keys.push_back(controller->Key());
    return keys;
}

std::vector<std::string> AutomaticSaveController::AggressiveContainerKeys() const
{
    std::vector<std::string> keys;
    for (const auto& [key, controller] : aggressiveDataContainerControllers) keys.push_back(key);
    return keys;
}

SavingMode AutomaticSaveController::SavingModeOf(const DataContainerController& controller) const
{
    // Controllers keep the copy of their configuration they were made with; the mode is the one value that follows
    // the live node. The last configuration of a key is the one whose controller the registry holds.
    const DataConfigNode* node = properties ? properties->DataConfiguration().get() : nullptr;
    if (!node) return controller.Configuration().savingMode;
    const DataContainerConfiguration* found = nullptr;
    // A later match replaces an earlier one, so the order of the three sources below matters: a
    // key present in both dataContainers and generatedDataContainers gets the mode of the
    // generated one.
    const auto consider = [&](const DataContainerConfiguration& configuration) {
        if (configuration.key == controller.Key()) found = &configuration;
    };
    if (node->internalDataContainer) consider(*node->internalDataContainer);
    // The loops go by reference because `found` keeps the address of an element; a copy would be
    // gone after its iteration.
    for (const auto& configuration : node->dataContainers) consider(configuration);
    for (const auto& configuration : node->generatedDataContainers) consider(configuration);
    // A key the live node does not list keeps the mode its controller was made with.
    return found ? found->savingMode : controller.Configuration().savingMode;
}

bool AutomaticSaveController::IsAggressive(const PropertyData& propertyData) const
{
    // Answers as of the last attachment, not from the live configuration, so a changed mode counts
    // only after UpdateConfigSettings or a new attachment.
    return aggressiveDataContainerControllers.Contains(propertyData.CurrentDataContainerKey());
}

void AutomaticSaveController::WatchProperty(const std::shared_ptr<PropertyData>& propertyData)
{
    // A second subscription would save each change twice, and its token would overwrite the first,
    // which could then no longer be removed.
    if (watchedProperties.count(propertyData.get()) != 0) return;
    auto token = propertyData->PropertyUpdated().Add(
        [this](PropertyData& changed) { PropertyDataOnPropertyUpdated(changed); });
    // Only a weak record is stored, so watching does not keep a removed property alive.
    watchedProperties[propertyData.get()] = Watch{propertyData, token};
}

void AutomaticSaveController::UnwatchProperty(const PropertyData& propertyData)
{
    auto found = watchedProperties.find(&propertyData);
    // A property that is not watched is no error, so callers need not check first.
    if (found == watchedProperties.end()) return;
    if (auto live = found->second.record.lock()) live->PropertyUpdated().Remove(found->second.token);
    watchedProperties.erase(found);
}

} // namespace Mirvalen::Data
