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
//
// When the configuration tree makes a node from its subtree it calls, in this order and before any reader sees the
// node: OnDeserialization, UpgradeVersion (a node that is an IVersionedConfigNode), then MergeTo of every extension
// of the node's type that the document lists (ConfigNodeExtension, config.h).
#pragma once

#include <memory>
#include <string>

#include "core/config/config_update_interfaces.h"
#include "core/json/property_tree.h"
#include "platform/event.h"

namespace Mirvalen {

namespace Reflection {
class TypeInfo;
}

class ConfigNode : public IExternalUpdateController, public IExternalUpdateNotifier {
public:
    ~ConfigNode() override = default;

    // Kept with the node for the editor tooling; not read at run time.
    bool useThisConfig = true;
    bool isUpToDateWithConfig = true;
    std::shared_ptr<PropertyTree> googleSheetsCache;

    Platform::Event<> UpdatedExternally;
    // Nodes are not watched for container changes: adding and removing here do nothing.
    struct NoEvent {
        template <typename Handler>
        int Add(Handler&&) { return 0; }
        void Remove(int) {}
    };
    NoEvent ContainerUpdated;

    // The key of the node's subtree in the configuration.
    virtual std::string Key() const = 0;

    // After the configuration tree filled the node's fields from its subtree.
    virtual void OnDeserialization() {}
    // Before the node's values are written out.
    virtual void OnWillSerialize() {}
    virtual bool SupportsGoogleSheets() const { return false; }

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

// A node whose stored form has versions: the configuration tree calls UpgradeVersion on every node it makes, so an
// older document is brought up to date before anyone reads it. True when it changed something.
class IVersionedConfigNode {
public:
    virtual ~IVersionedConfigNode() = default;
    virtual bool UpgradeVersion() = 0;
};

// Adds content to the node of another type: the configuration document lists extensions under
// Config::ExtensionsKey, each written with its type ("core_InstanceType"), and the tree merges every one whose
// ExtendedType the made node is, in list order.
class ConfigNodeExtension {
public:
    virtual ~ConfigNodeExtension() = default;
    // The node type this extension adds to.
    virtual const Reflection::TypeInfo* ExtendedType() const = 0;
    // `node` is of ExtendedType (or derives from it).
    virtual void MergeTo(ConfigNode& node) const = 0;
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
