// AutomaticSaveController: saves without being asked, by each container's saving mode. Minimal and Aggresive
// containers are saved when the application pauses or quits; every property of an Aggresive container is saved when
// it is created and whenever its value changes. ManualOnly containers are left to explicit requests.
//
//   // given: std::shared_ptr<Properties> properties; DataContainerControllers& controllers; DataSaveController& saves;
//   AutomaticSaveController automatic(properties, controllers, saves);
//   automatic.AttachSaveEvents();     // after the save controller started
//   automatic.DetachSaveEvents();     // before the data service stops its parts
//
// Each container's mode is read from the live data configuration (the node the property registry holds), so a
// configuration update followed by UpdateConfigSettings moves containers between the collections; a container the
// node no longer lists keeps the mode it was made with. The collections reflect the modes at the last attachment; a
// property moved into or out of an Aggresive container keeps its watch state until the next attachment. Every save
// is immediate and has no callback. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/services/scriptlet_host_service_interface.h"
#include "data/data_container_controllers.h"
#include "data/data_save_controller.h"
#include "data/properties.h"
#include "platform/event.h"

namespace Mirvalen::Data {

class AutomaticSaveController {
public:
    AutomaticSaveController(std::shared_ptr<Properties> properties, DataContainerControllers& dataContainerControllers,
                            DataSaveController& dataSaveController);
    ~AutomaticSaveController();
    AutomaticSaveController(const AutomaticSaveController&) = delete;
    AutomaticSaveController& operator=(const AutomaticSaveController&) = delete;

    void Initialize() { AttachSaveEvents(); }
    void Deinitialize() { DetachSaveEvents(); }
    void AttachSaveEvents();
    void DetachSaveEvents();
    // Re-attaches when a container's mode no longer matches the collections.
    void UpdateConfigSettings();
    void DetachPropertiesEvents(const std::vector<std::shared_ptr<PropertyData>>& propertiesData);

    void OnScriptletHostApplicationPause(bool paused);
    void OnScriptletHostApplicationQuit();
    void SaveContainer();
    void OnPropertyCreated(const std::shared_ptr<PropertyData>& propertyData);
    void OnPropertyRemoved(const std::shared_ptr<PropertyData>& propertyData);
    void PropertyDataOnPropertyUpdated(PropertyData& propertyData);
    void SavePropertyForAggressiveMode(const PropertyData& propertyData);

    // The containers saved on pause and quit, in registry order, and the keys of the Aggresive ones.
    std::vector<std::string> MinimalContainerKeys() const;
    std::vector<std::string> AggressiveContainerKeys() const;

private:
    SavingMode SavingModeOf(const DataContainerController& controller) const;
    bool IsAggressive(const PropertyData& propertyData) const;
    void WatchProperty(const std::shared_ptr<PropertyData>& propertyData);
    void UnwatchProperty(const PropertyData& propertyData);

    std::shared_ptr<Properties> properties;
    DataContainerControllers& dataContainerControllers;
    DataSaveController& dataSaveController;
    std::vector<std::shared_ptr<DataContainerController>> minimalDataContainerControllers;
    Reflection::OrderedDictionary<std::string, std::shared_ptr<DataContainerController>>
        aggressiveDataContainerControllers;

    // A token, not a scoped subscription: a record's PropertyUpdated is a wrapper whose Remove also stops the record
    // listening to its holder once no handler is left, which a scoped removal would bypass. The record is held
    // weakly, so a watch of a record already gone ends without a removal.
    struct Watch {
        std::weak_ptr<PropertyData> record;
        Platform::EventToken token;
    };
    std::unordered_map<const PropertyData*, Watch> watchedProperties;
    // Each ends on the event it was made on, so the same host is left even when the core swapped it meanwhile.
    Platform::ScopedSubscription applicationPause;
    Platform::ScopedSubscription applicationQuit;
    Platform::ScopedSubscription propertyCreated;
    Platform::ScopedSubscription propertyRemoved;
};

} // namespace Mirvalen::Data
