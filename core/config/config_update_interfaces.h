// The interfaces through which the configuration tree talks to the objects it handed out. A live patch asks
// IExternalUpdateController whether to write into an object, then tells IExternalUpdateNotifier that it did; a change
// of the tree's own maps reaches the object deserialized from the whole tree through the two watcher interfaces.
//
//   // given: IExternalUpdateController* controller; IExternalUpdateNotifier* notifier;
//   class MyNode : public ConfigNode { void OnContentExternallyUpdated() override { Rebuild(); } };
//   bool write = controller->WantsExternalUpdates();
//   notifier->NotifyUpdatedExternally();
//
// All of them are called on the main thread, synchronously inside Config::Update or the tree's change handling.
#pragma once

namespace Mirvalen {

class IExternalUpdateController {
public:
    virtual ~IExternalUpdateController() = default;
    // False keeps live patches out of the object (the tree still changes).
    virtual bool WantsExternalUpdates() const = 0;
};

class IExternalUpdateNotifier {
public:
    virtual ~IExternalUpdateNotifier() = default;
    // Called after a live patch wrote into the object's fields.
    virtual void NotifyUpdatedExternally() = 0;
};

class IContainerUpdateWatcher {
public:
    virtual ~IContainerUpdateWatcher() = default;
    virtual void OwnerContainerUpdated() = 0;
};

class IPropertyTreeUpdateWatcher {
public:
    virtual ~IPropertyTreeUpdateWatcher() = default;
    virtual void OwnerPropertyTreeUpdated() = 0;
};

} // namespace Mirvalen
