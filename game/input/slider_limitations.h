// SliderLimitations: keeps the garage's scrolling vehicle list between its first cell and the last three. The garage
// tells it how many vehicles the list holds; with more than three (the view shows three cells) the list scrolls, by
// at most one cell width per vehicle beyond the third, otherwise it stays put.
//
//   // given: Platform::GameObject& listObject; int vehicleCount; Platform::RectTransform* content;
//   // given: Platform::UI::ScrollRect* scrollView; Platform::UI::GridLayoutGroup* grid;
//   auto& limits = listObject.AddComponent<Rovanta::SliderLimitations>();
//   limits.SetParts(content, scrollView, grid);          // the list content, its scroll view, the content's grid
//   limits.SetValuesBasedOnAmountOfObjects(vehicleCount);
//   {"type": "Rovanta.SliderLimitations", "trans": "Garage/List/Content", "scrollRect": "Garage/List", "gridLayoutGroup": "Garage/List/Content"}
//
// The bounds are the content's anchored x when the component wakes (`minVal`) and that less the cell width for each
// vehicle past three (`maxVal`). Every physics step the content is put back inside them: horizontally it may go from
// `maxVal` up to `minVal` (the list moves left to show later cells); with `isVertical` its y is held at `minVal`
// from below and `maxVal` from above, in that order. The scroll view has no inertia, so putting the content back is
// all that stopping its movement takes. Main thread only.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace Mirvalen::Reflection {
class TypeRegistry;
}

namespace Rovanta {

class SliderLimitations final : public Platform::Component {
public:
    static constexpr int VisibleCells = 3;

    void SetParts(Platform::Ref<Platform::RectTransform> content, Platform::Ref<Platform::UI::ScrollRect> scrollView,
                  Platform::Ref<Platform::UI::GridLayoutGroup> grid);
    void SetVertical(bool value) { isVertical = value; }

    // Called by the garage with the number of vehicles in the list: sets `maxVal` and whether the list scrolls.
    void SetValuesBasedOnAmountOfObjects(int count);
    // The garage may ask for a cell to be shown; the list is left where it is.
    void SetSliderOnSpecificElement(int index) { (void)index; }

    float GridVal() const { return gridVal; }
    float MinVal() const { return minVal; }
    float MaxVal() const { return maxVal; }

protected:
    void Awake() override;
    void FixedUpdate() override;

private:
    // Content and cloning reach the parts through the registration (register_input_types.h).
    friend void RegisterInputTypes(Mirvalen::Reflection::TypeRegistry& registry);

    void TakeStartingPosition();

    Platform::Ref<Platform::RectTransform> trans;
    Platform::Ref<Platform::UI::ScrollRect> scrollRect;
    Platform::Ref<Platform::UI::GridLayoutGroup> gridLayoutGroup;
    bool isVertical = false;
    float gridVal = 0.0f;
    float minVal = 0.0f;
    float maxVal = 0.0f;
};

} // namespace Rovanta
