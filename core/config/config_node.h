// ConfigNode: the base of the typed configuration nodes. A node is read from its subtree of the configuration tree
// (Config::GetConfigNode) and shared by every reader of that key; when a remote patch changes the subtree, the tree
// writes the new values into the node's fields and then tells it through UpdatedExternally.
//
//   // given: void Reapply(bool throwExceptions);
//   struct DiagnosticsConfig : ConfigNode { bool throwExceptions = true; std::string Key() const override { ... } };
//   auto node = config->GetConfigNode<DiagnosticsConfig>("diagnostics");
//   auto token = node->UpdatedExternally.Add([&] { Reapply(node->throwExceptions); });
//
// UpdatedExternally fires on the main thread, after the patch's values are in the node's fields, once per live
// update that reaches the node. Handlers may read and change the node; they must not patch the configuration.
#pragma once

#include <string>

#include "core/config/config_update_interfaces.h"
#include "platform/event.h"

namespace Mirvalen {

class ConfigNode : public IExternalUpdateController, public IExternalUpdateNotifier {
public:
    ~ConfigNode() override = default;

    // Kept with the node for the editor tooling; not read at run time.
    bool useThisConfig = true;
    bool isUpToDateWithConfig = true;

    Platform::Event<> UpdatedExternally;

    // The key of the node's subtree in the configuration.
    virtual std::string Key() const = 0;

    bool WantsExternalUpdates() const override { return true; }
    void NotifyUpdatedExternally() override
    {
        OnContentExternallyUpdated();
        UpdatedExternally.Invoke();
    }

    virtual bool SupportsCache() const { return true; }
    virtual bool IsValid() const { return true; }
    virtual bool Validate() { return false; }
    virtual void OnOwnerContainerUpdated() {}

protected:
    virtual void OnContentExternallyUpdated() {}
};

// JsonConfigNode: the base of plain-object nodes whose configuration key is their own full type name.
class JsonConfigNode : public IExternalUpdateController, public IExternalUpdateNotifier {
public:
    ~JsonConfigNode() override = default;

    // Fires on the main thread after a live update wrote into the node.
    Platform::Event<> UpdatedExternally;

    bool WantsExternalUpdates() const override { return true; }
    void NotifyUpdatedExternally() override
    {
        OnContentExternallyUpdated();
        UpdatedExternally.Invoke();
    }

protected:
    virtual void OnContentExternallyUpdated() {}
};

} // namespace Mirvalen
