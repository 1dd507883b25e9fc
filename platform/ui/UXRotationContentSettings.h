#pragma once
// How the content of a window goes through a rotation. Before the turn the
// toolkit makes one record with the defaults below and asks the visible view
// controller to fill it (`_getRotationContentSettings:`, dispatched; the base
// leaves the defaults), then honours it for the content's view, the visible
// controller's, from the start of the turn until its completion:
//
// 1. hidesContentDuringRotation (NO): the content is hidden while it turns and
//    shown again (as it was) once the turn completes, so a page that lays itself
//    out again at the new size, as a web page reflowing, is never seen half-way.
// 2. clipsContentToBounds (YES): the content clips to its bounds while it turns,
//    so nothing drawn past its edges shows in the turning corners; content that
//    means to draw past its edges turns it off.
// 3. keepsScrollPosition (NO): the first scroll view of the content (breadth
//    first, the content's view itself included) ends the turn as far down its
//    scrollable range, in proportion, as it was before, laid out at the new size:
//    a long list stays on the rows the reader was at.
//
// The visible view controller is found from the window's root: what it presents,
// a tab bar controller's selected controller, a navigation controller's top one.

#include "platform/core/OBObject.h"

class OBRegistry;
class OBSel;
class UXTransitionCoordinator;
class UXViewController;

class UXRotationContentSettings : public OBObject {
public:
    static Ref<UXRotationContentSettings> make() { return adopt(new UXRotationContentSettings()); }

    bool hidesContentDuringRotation() const noexcept { return _hidesContent; }
    void setHidesContentDuringRotation(bool on) { _hidesContent = on; }
    bool clipsContentToBounds() const noexcept { return _clipsContent; }
    void setClipsContentToBounds(bool on) { _clipsContent = on; }
    bool keepsScrollPosition() const noexcept { return _keepsScrollPosition; }
    void setKeepsScrollPosition(bool on) { _keepsScrollPosition = on; }

    // Sends "_getRotationContentSettings:" to the controller.
    static void getRotationContentSettings(UXViewController* controller, UXRotationContentSettings* settings);
    static UXViewController* visibleViewControllerFrom(UXViewController* root);
    // Asks the visible controller below the root and applies its answer to the turn the coordinator runs.
    static void applyToRotation(UXViewController* root, UXTransitionCoordinator* coordinator);

    static void obRegister(OBRegistry&);

private:
    UXRotationContentSettings() = default;
    bool _hidesContent = false;
    bool _clipsContent = true;
    bool _keepsScrollPosition = false;
};

// The base view controller's answer: the defaults, untouched.
void uxViewControllerImplGetRotationContentSettings(OBObject* self, OBSel, UXRotationContentSettings* settings);
