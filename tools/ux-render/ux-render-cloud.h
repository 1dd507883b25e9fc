#pragma once
// The cloud screens of a ux-render tree: "cloudWelcome" (any value) shows the cloud welcome page as the
// window's root; "badgedButtons", an array of counts, shows a row of badged toolbar buttons, one per count.
#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

class OBValue;
class UXView;
class UXViewController;

bool isCloudTree(const OBValue& tree);
// The welcome page as the root controller, or null for a tree of buttons.
Ref<UXViewController> buildCloudController(const OBValue& tree);
// The row of buttons in the bounds, or null for the welcome page.
Ref<UXView> buildCloudView(const OBValue& tree, GFRect bounds);
