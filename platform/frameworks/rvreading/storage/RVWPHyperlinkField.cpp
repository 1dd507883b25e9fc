/*
 * Registers the link field and reads its text from the parent storage at each call, keeping no
 * copy.
 */
#include "platform/frameworks/rvreading/storage/RVWPHyperlinkField.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"

OB_REGISTERS(RVWPHyperlinkField);

std::string RVWPHyperlinkField::displayText() const {
    Ref<RVWPStorage> storage = parentStorage();
    // The local reference holds the storage during the read; a field without one gives an empty
    // string.
    return storage ? storage->substringWithRange(range()) : std::string();
}

void RVWPHyperlinkField::obRegister(OBRegistry& r) {
    r.def<RVWPHyperlinkField, RVWPSmartField>("RVWPHyperlinkField")
        .exposed("url", &RVWPHyperlinkField::url)
        .exposed("displayText", &RVWPHyperlinkField::displayText);
}
