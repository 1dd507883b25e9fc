#pragma once
// Whether a content controller is the book's end page: the web upsell page, or a page that
// adopts "FLUpsell" (a store sample's native page, which is no web upsell page).

#include "app/reader/shell/content/FLUpsellContentViewController.h"
#include "platform/core/OBRuntime.h"

inline bool FLIsUpsellPage(const OBObject* controller) {
    return controller && (dynamic_cast<const FLUpsellContentViewController*>(controller) || obConformsToProtocol(controller, "FLUpsell"));
}
