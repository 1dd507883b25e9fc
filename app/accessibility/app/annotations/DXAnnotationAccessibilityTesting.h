#pragma once
// Test support for the annotation categories: they and the media core's (whose
// escape on every view closes the popovers) installed once per process over the
// real annotation views, on the annotation views' own fixture, with what the
// accessibility runtime posts written down.
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/annotations/DXAnnotationAccessibilityCategories.h"
#include "app/accessibility/app/mediacore/VXMediaCoreAccessibilityTesting.h"
#include "app/reader/annotations/views/DXAnnotationViewsTesting.h"
#include "platform/ui/accessibility/UXAccessibility.h"

#include <vector>

inline void dxaxInstallAnnotationCategories() {
    static const bool installed = [] {
        vxaxInstallMediaCoreCategories();
        for (std::string_view name : DXAnnotationAccessibilityCategoryNames) VXAccessibilityInstallSafeCategory(name);
        return true;
    }();
    (void)installed;
}

class DXAnnotationAccessibilityTest : public DXAnnotationViewsTest {
protected:
    struct Heard {
        UXAccessibilityNotifications number;
        OBValue argument;
    };
    void SetUp() override {
        DXAnnotationViewsTest::SetUp();
        dxaxInstallAnnotationCategories();
        token = UXAccessibility::addObserver([this](UXAccessibilityNotifications n, const OBValue& a) { heard.push_back({n, a}); });
    }
    void TearDown() override {
        UXAccessibility::removeObserver(token);
        DXAnnotationViewsTest::TearDown();
    }
    // The element of the last move-to-element post, none when there was none.
    OBObject* movedTo() const {
        for (auto it = heard.rbegin(); it != heard.rend(); ++it)
            if (it->number == UXAccessibilityMoveToElementNotification) return it->argument.object().get();
        return nullptr;
    }
    static bool escape(OBObject* element) { return obSend<bool>(element, obSel("accessibilityPerformEscape")); }

    std::vector<Heard> heard;
    int token = 0;
};
