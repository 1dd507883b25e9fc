/*
 * Looks up spoken text by key, using a class to find the bundle so that callers need not know it.
 */
#include "app/accessibility/textbook/canvas/HXAXCanvasStrings.h"

#include "app/accessibility/textbook/canvas/HXWPRepCustomRotorItemAccessibilityElement.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBRuntime.h"

std::string HXAXCanvasLocalizedString(const std::string& key) {
    return OBBundle::localizedStringForClass(obClassOf<HXWPRepCustomRotorItemAccessibilityElement>(), key, {}, "HXAccessibility");
}
