// A model link made for a hyperlink field of the text, so its target resolves as the book's own links do.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "platform/core/OBBoxing.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBValue.h"
#include "platform/core/OBURL.h"

OB_REGISTERS_FN(obRegisterHXModelLinkAccessibility);

void obRegisterHXModelLinkAccessibility(OBRegistry&) {
    // A class method, so the receiver is the class object itself; that is what makes the cast to
    // OBClass below valid.
    RVAccessibilitySafeCategoryDefinition("HXModelLinkAccessibility", "HXModelLink")
        .classMethod("hxaxModelLinkForHyperlinkField:", +[](OBObject* cls, OBSel, OBObject* field) -> Ref<OBObject> {
            Ref<OBObject> linkURL = hxaxSafeSend(field, "rvaxLinkURL").object();
            auto* url = dynamic_cast<OBURL*>(linkURL.get());
            // A null field also ends here, since it yields no URL, and no instance is made for it.
            if (!url) return nullptr;
            Ref<OBObject> link = static_cast<OBClass*>(cls)->makeInstance();
            // The target is the URL's full text, such as opub:/chapter/2, and the context is left
            // empty. The answer is taken from what the initializer returns, not from the instance
            // it was sent to.
            const OBValue made = hxaxSafeSend(link.get(), "initWithTarget:context:", {OBValue(url->absoluteString()), OBValue()});
            return hxaxCastAsCategory("HXModelLinkAccessibility", "HXModelLink", made);
        });
}
