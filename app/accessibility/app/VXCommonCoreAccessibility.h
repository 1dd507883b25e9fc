#pragma once
// The common core's accessibility object: one per process, loaded once by the
// app's start-up, and the holder of the colours that mark spoken text (the
// reader hands it the current theme's; none means the platform's default).
#include "platform/core/OBObject.h"
#include "platform/ui/UXColor.h"

class OBRegistry;

class VXCommonCoreAccessibility : public OBObject {
public:
    static VXCommonCoreAccessibility* sharedInstance();      // "sharedInstance"
    static Ref<VXCommonCoreAccessibility> make() { return adopt(new VXCommonCoreAccessibility()); }

    // "loadAccessibilitySupport": reads the validation flags and marks the support
    // loaded; a second call does nothing.
    void loadAccessibilitySupport();
    bool accessibilitySupportLoaded() const noexcept { return _loaded; }

    Ref<UXColor> preferredSpeakScreenHighlightColor() const;  // "preferredSpeakScreenHighlightColor"
    void setPreferredSpeakScreenHighlightColor(UXColor* color);
    Ref<UXColor> preferredSpeakScreenUnderlineColor() const;  // "preferredSpeakScreenUnderlineColor"
    void setPreferredSpeakScreenUnderlineColor(UXColor* color);

    static void obRegister(OBRegistry&);

private:
    VXCommonCoreAccessibility() = default;

    bool _loaded = false;
    Ref<UXColor> _highlightColor;
    Ref<UXColor> _underlineColor;
};
