/*
 * Makes pooled scene objects by copying a template, which is handed in or loaded from a resource
 * path. Both constructors obtain the template first, raise an error when there is none, and then
 * share Setup for parent, scale and callbacks. The overridden hooks create and destroy copies and
 * pass live objects to the owner's callbacks.
 */
#include "core/pools/kitform_object_pool.h"

#include <filesystem>

#include "core/content/content_loader.h"
#include "core/exception_types.h"
#include "core/exceptions.h"
#include "core/logging/log.h"
#include "core/string_format.h"
#include "platform/resources/application.h"
#include "platform/resources/resources.h"

namespace Mirvalen {

std::shared_ptr<Platform::Template> LoadKitform(std::string_view resourcePath)
{
    const auto file = Platform::Resources::Find(resourcePath);
    if (!file) return nullptr;
    const std::filesystem::path root = Platform::Application::ResourcesPath();
    try {
        Content::ContentLoader loader(root);
        // The loader is rooted at the resources folder, so the found file is named relative to it,
        // with forward slashes on every platform.
        return loader.LoadTemplate(file->lexically_relative(root).generic_string());
    } catch (const Content::ContentLoadError& error) {
        Log::Error(error.what());
        return nullptr;
    }
}

void PoolDetail::ReportMissingComponent(const std::string& shortTypeName)
{
    Exceptions::Throw(ArgumentException(Utility::Format(
        "KitformObjectPool<{0}> requires component of {0} type attached to kitform. Validate ", shortTypeName)));
}

KitformObjectPool<>::KitformObjectPool(std::string_view kitformResourcePath, Platform::GameObject* parentPropnode,
                                       bool applyKitformScale, Callbacks callbacks)
    : kitform(LoadKitform(kitformResourcePath))
{
    if (!kitform) {
        // Throw may only report the error and return. Setup then still runs, and CreateElement
        // handles the missing template.
        Exceptions::Throw(ArgumentException(Utility::Format(
            "Resource Load Exception. The resource under {0} can't be found!", std::string(kitformResourcePath))));
    }
    Setup(parentPropnode, applyKitformScale, std::move(callbacks));
}

KitformObjectPool<>::KitformObjectPool(std::shared_ptr<Platform::Template> kitform,
                                       Platform::GameObject* parentPropnode, bool applyKitformScale,
                                       Callbacks callbacks)
    : kitform(std::move(kitform))
{
    // The qualifier matters: the parameter of the same name has been moved from and is null by
    // now.
    if (!this->kitform) {
        Exceptions::Throw(ArgumentException("KitformObjectPool requires kitform that is not a null reference."));
    }
    Setup(parentPropnode, applyKitformScale, std::move(callbacks));
}

void KitformObjectPool<>::Setup(Platform::GameObject* parentPropnode, bool applyKitformScale, Callbacks given)
{
    parent = Platform::Ref<Platform::GameObject>(parentPropnode);
    applyScale = applyKitformScale;
    callbacks = std::move(given);
}

KitformObjectPool<>::Element KitformObjectPool<>::CreateElement()
{
    if (!kitform) {
        Log::Error("KitformObjectPool has no kitform; no element is made.");
        return {};
    }
    const Platform::GameObject& root = kitform->Root();
    auto& copy = Platform::Instantiate(root, Platform::Vector3::Zero(), Platform::Quaternion::Identity());
    // The parent is looked up for each copy; when the reference yields null, the copy is left
    // unparented.
    if (auto* under = parent.Get()) copy.GetTransform().SetParent(&under->GetTransform());
    // Set after parenting, because keeping the world placement can change the local scale. The
    // created callback comes last and sees the finished copy.
    if (applyScale) copy.GetTransform().SetLocalScale(root.GetTransform().LocalScale());
    if (callbacks.objectCreated) callbacks.objectCreated(copy);
    return Element(&copy);
}

void KitformObjectPool<>::DestroyElement(Element& element)
{
    Platform::GameObject* object = element.Get();
    if (!object) return;
    // Runs before Destroy so that the owner still gets a live object; an element without one is
    // skipped above, callback included.
    if (callbacks.willDestroyObject) callbacks.willDestroyObject(*object);
    Platform::Destroy(*object);
}

void KitformObjectPool<>::OnObjectTaken(Element& element)
{
    if (auto* object = element.Get(); object && callbacks.objectTaken) callbacks.objectTaken(*object);
}

void KitformObjectPool<>::OnObjectReturned(Element& element)
{
    if (auto* object = element.Get(); object && callbacks.objectReturned) callbacks.objectReturned(*object);
}

} // namespace Mirvalen
