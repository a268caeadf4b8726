/*
 * Turns a tree of plain descriptions into live elements. Instantiate makes a container and adds
 * one element per top-level description; Make creates each through the type registry, applies what
 * the description sets and recurses into its children. Types must therefore be registered before a
 * layout naming them is instantiated.
 */
#include "platform/ui/document/visual_tree_asset.h"

#include <map>
#include <utility>

#include "platform/log/engine_log.h"

namespace Platform::UI {
namespace {

// Being local to the function, the map is constructed at first use, so registration works even
// during static initialisation. The transparent comparison lets a string_view be looked up without
// building a string.
std::map<std::string, ElementTypes::Factory, std::less<>>& Factories()
{
    static std::map<std::string, ElementTypes::Factory, std::less<>> factories;
    return factories;
}

// The type's constructor runs first, then the description goes over it: classes are added to those
// already there, style and picking change only where given, but the name is replaced even by an
// empty one.
std::unique_ptr<VisualElement> Make(const VisualElementAsset& description)
{
    std::unique_ptr<VisualElement> element;
    if (!description.type.empty()) {
        element = ElementTypes::Create(description.type);
        if (!element) EngineLog::Error("Element type '" + description.type + "' is not registered");
    }
    if (!element) element = std::make_unique<VisualElement>();
    element->name = description.name;
    for (const std::string& className : description.classes) element->AddToClassList(className);
    description.style.ApplyTo(element->style);
    if (description.pickingMode) element->pickingMode = *description.pickingMode;
    for (const VisualElementAsset& child : description.children) element->Add(Make(child));
    return element;
}

template <typename T, typename U>
void Set(const std::optional<T>& given, U& property)
{
    if (given) property = *given;
}

} // namespace

// Copies only properties that hold a value. A description with just width 56 leaves a height set
// by the type alone, and none can turn a set width back to automatic.
void StyleAsset::ApplyTo(Style& style) const
{
    if (width) style.width = width;
    if (height) style.height = height;
    Set(position, style.position);
    if (left) style.left = left;
    if (top) style.top = top;
    if (right) style.right = right;
    if (bottom) style.bottom = bottom;
    Set(marginLeft, style.marginLeft);
    Set(marginTop, style.marginTop);
    Set(marginRight, style.marginRight);
    Set(marginBottom, style.marginBottom);
    Set(paddingLeft, style.paddingLeft);
    Set(paddingTop, style.paddingTop);
    Set(paddingRight, style.paddingRight);
    Set(paddingBottom, style.paddingBottom);
    Set(flexGrow, style.flexGrow);
    Set(flexShrink, style.flexShrink);
    Set(flexDirection, style.flexDirection);
    Set(justifyContent, style.justifyContent);
    Set(alignItems, style.alignItems);
    Set(display, style.display);
    Set(visibility, style.visibility);
}

std::unique_ptr<VisualElement> VisualTreeAsset::Instantiate() const
{
    auto container = std::make_unique<VisualElement>();
    // Lets the container take the free space of its parent, so growing children have room to fill.
    container->style.flexGrow = 1.0f;
    for (const VisualElementAsset& description : elements) container->Add(Make(description));
    return container;
}

void ElementTypes::Register(std::string typeName, Factory factory)
{
    Factories()[std::move(typeName)] = factory;
}

bool ElementTypes::IsRegistered(std::string_view typeName)
{
    return Factories().find(typeName) != Factories().end();
}

std::unique_ptr<VisualElement> ElementTypes::Create(std::string_view typeName)
{
    const auto found = Factories().find(typeName);
    return found == Factories().end() ? nullptr : found->second();
}

} // namespace Platform::UI
