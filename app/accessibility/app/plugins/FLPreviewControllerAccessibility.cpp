// The zoomed preview of an image or resource: its toolbar stays up for the
// screen reader, closing it tells the screen changed, and once its content
// shows it is announced and, a second later, focused.
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/OBObject+VXAccessibilityUtilities.h"
#include "app/accessibility/app/VXAccessibility.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/plugins/FLPluginsAccessibilityCategories.h"
#include "app/accessibility/app/plugins/FLPluginsAccessibilityText.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

namespace {

OBClass* category = nullptr;

// Only a request to hide is dropped, and only while the screen reader runs; showing passes through
// in either state.
void setToolbarVisible(OBObject* self, OBSel sel, bool visible, bool animated) {
    if (!visible && UXAccessibilityStatus::isScreenReaderRunning()) return;
    VXAccessibilitySuper(category, self, sel, visible, animated);
}

// The notification follows the replaced method, so the screen reader is told after the close has
// been carried out.
void close(OBObject* self, OBSel sel, OBObject* sender) {
    VXAccessibilitySuper(category, self, sel, sender);
    UXAccessibility::postNotification(UXAccessibilityScreenChangedNotification);
}

// Announces at once and moves the focus later, in a block on the main thread.
void stopActivityIndicator(OBObject* self, OBSel sel, OBObject* sender) {
    VXAccessibilitySuper(category, self, sel, sender);
    UXAccessibility::postNotification(UXAccessibilityAnnouncementNotification,
                                      OBValue(FLAXPluginText("preview.visible")));
    // Held weakly, so the waiting block doesn't keep a dismissed preview alive; if it has gone by
    // then, the block does nothing.
    Weak<OBObject> weak(self);
    VXAccessibilityPerformBlockOnMainThreadAfterDelay(
        [weak] {
            Ref<OBObject> preview = weak.lock();
            if (!preview) return;
            // The content is read when the block runs, not when it is scheduled, so the focus goes
            // by what the preview holds at that moment.
            Ref<OBObject> content = vxaxValueForKey(preview.get(), "contentView").object();
            Ref<OBObject> first = content ? vxaxUnignoredDescendant(content.get()) : nullptr;
            // With no content or no readable descendant the notification is still posted, without
            // an element. The cast is needed because this number is not one of the platform's own
            // notifications.
            UXAccessibility::postNotification(UXAccessibilityNotifications(VXAccessibilityMoveToElementNotification),
                                              first ? OBValue(first) : OBValue());
        },
        FLAXPreviewFocusDelay);
}

}  // namespace

OB_REGISTERS_FN(obRegisterFLPreviewControllerAccessibility);

void obRegisterFLPreviewControllerAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("FLPreviewControllerAccessibility", "FLPreviewController");
    d.method("setToolbarVisible:animated:", &setToolbarVisible)
        .method("close:", &close)
        .method("stopActivityIndicator:", &stopActivityIndicator);
    category = d.categoryClass();
}
