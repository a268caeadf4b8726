// VisualTreeAsset and ElementTypes: the layout of a retained-mode document as content holds it — a tree of element
// descriptions (type name, name, classes, the style properties it sets, picking) read from a layout file — and the registry of element
// types by name that turns each description into an element.
//
//   // given: class Badge : public Platform::UI::VisualElement {};
//   Platform::UI::ElementTypes::Register<Badge>("Example.Badge");
//   Platform::UI::VisualTreeAsset asset;
//   asset.elements.push_back({.type = "Example.Badge", .name = "New", .classes = {"icon"}});
//   std::unique_ptr<Platform::UI::VisualElement> tree = asset.Instantiate();   // a container holding a Badge
//
// A layout file (a JSON document of ours, loaded by content as this struct):
//   {"elements": [{"name": "Icons", "style": {"flexDirection": "Row", "flexGrow": 1},
//                  "children": [{"classes": ["icon"], "style": {"width": 56, "height": 56}}]}]}
//
// An empty type is the plain VisualElement. A type that is not registered logs an error and a plain element stands
// in for it, so the rest of the layout still comes up. Registration belongs to a module's start-up and replaces an
// earlier one of the same name. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/document/style.h"
#include "platform/ui/document/visual_element.h"

namespace Platform::UI {

// The style properties a description names; those it leaves out keep what the element's type set.
struct StyleAsset {
    std::optional<float> width;
    std::optional<float> height;
    std::optional<PositionType> position;
    std::optional<float> left;
    std::optional<float> top;
    std::optional<float> right;
    std::optional<float> bottom;
    std::optional<float> marginLeft;
    std::optional<float> marginTop;
    std::optional<float> marginRight;
    std::optional<float> marginBottom;
    std::optional<float> paddingLeft;
    std::optional<float> paddingTop;
    std::optional<float> paddingRight;
    std::optional<float> paddingBottom;
    std::optional<float> flexGrow;
    std::optional<float> flexShrink;
    std::optional<FlexDirection> flexDirection;
    std::optional<Justify> justifyContent;
    std::optional<Align> alignItems;
    std::optional<DisplayStyle> display;
    std::optional<Visibility> visibility;

    void ApplyTo(Style& style) const;
    friend bool operator==(const StyleAsset&, const StyleAsset&) = default;
};

struct VisualElementAsset {
    std::string type{};
    std::string name{};
    std::vector<std::string> classes{};
    StyleAsset style{};
    std::optional<PickingMode> pickingMode{};
    std::vector<VisualElementAsset> children{};

    friend bool operator==(const VisualElementAsset&, const VisualElementAsset&) = default;
};

struct VisualTreeAsset {
    // The elements under the document's root, in order.
    std::vector<VisualElementAsset> elements;

    // A plain container holding the elements made from the descriptions.
    std::unique_ptr<VisualElement> Instantiate() const;
    friend bool operator==(const VisualTreeAsset&, const VisualTreeAsset&) = default;
};

class ElementTypes {
public:
    using Factory = std::unique_ptr<VisualElement> (*)();

    static void Register(std::string typeName, Factory factory);
    template <typename T>
    static void Register(std::string typeName)
    {
        Register(std::move(typeName), []() -> std::unique_ptr<VisualElement> { return std::make_unique<T>(); });
    }
    static bool IsRegistered(std::string_view typeName);
    // Null for a name that is not registered.
    static std::unique_ptr<VisualElement> Create(std::string_view typeName);
};

} // namespace Platform::UI
