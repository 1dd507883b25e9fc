#pragma once
// What an interactive image's view part gives its widget: the home view's scale
// and offset, the picture canvas's geometry, the viewport style, and the view's
// child results in order, each with the order number its callout part gave.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class OBRegistry;
#include "platform/frameworks/rvreading/styles/RVWPShapeStyle.h"

class PFXInteractiveImageWidgetViewObj : public OBObject {
public:
    using Child = std::pair<Ref<OBObject>, std::optional<int64_t>>;

    static Ref<PFXInteractiveImageWidgetViewObj> make() { return adopt(new PFXInteractiveImageWidgetViewObj()); }
    ~PFXInteractiveImageWidgetViewObj() override;

    const std::vector<Child>& children() const noexcept { return mChildren; }
    void setChildren(std::vector<Child> children) { mChildren = std::move(children); }
    double scale() const noexcept { return mScale; }
    void setScale(double scale) { mScale = scale; }
    GFPoint translation() const noexcept { return mTranslation; }
    void setTranslation(GFPoint translation) { mTranslation = translation; }
    RVDInfoGeometry* canvasGeometry() const noexcept { return mCanvasGeometry.get(); }
    void setCanvasGeometry(Ref<RVDInfoGeometry> geometry) { mCanvasGeometry = std::move(geometry); }
    RVWPShapeStyle* style() const noexcept { return mStyle.get(); }
    void setStyle(Ref<RVWPShapeStyle> style);

    static void obRegister(OBRegistry&);

private:
    PFXInteractiveImageWidgetViewObj() = default;

    std::vector<Child> mChildren;
    double mScale = 1;
    GFPoint mTranslation{0, 0};
    Ref<RVDInfoGeometry> mCanvasGeometry;
    Ref<RVWPShapeStyle> mStyle;
};
