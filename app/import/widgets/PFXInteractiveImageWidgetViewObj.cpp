/*
 * Carries the view part's findings to the widget reader, which picks them up from its child
 * results.
 */
#include "app/import/widgets/PFXInteractiveImageWidgetViewObj.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/styles/RVWPShapeStyle.h"

OB_REGISTERS(PFXInteractiveImageWidgetViewObj);

PFXInteractiveImageWidgetViewObj::~PFXInteractiveImageWidgetViewObj() = default;

void PFXInteractiveImageWidgetViewObj::setStyle(Ref<RVWPShapeStyle> style) { mStyle = std::move(style); }

void PFXInteractiveImageWidgetViewObj::obRegister(OBRegistry& r) {
    // Scale, canvas geometry and style are registered by name; the children and the translation
    // are reached through their accessors.
    r.def<PFXInteractiveImageWidgetViewObj, OBObject>("PFXInteractiveImageWidgetViewObj")
        .ivar("mScale", &PFXInteractiveImageWidgetViewObj::mScale)
        .ivar("mCanvasGeometry", &PFXInteractiveImageWidgetViewObj::mCanvasGeometry)
        .ivar("mStyle", &PFXInteractiveImageWidgetViewObj::mStyle)
        .factory([] { return Ref<OBObject>(make()); });
}
