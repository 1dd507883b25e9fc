/*
 * Stores a style number on the application object as an associated value and reads it back, with
 * plain as the answer for a null application or one never given a style.
 */
#include "app/shell/presenting/UXApplication+FLBackgroundStyle.h"

#include "platform/core/OBAssociation.h"
#include "platform/core/OBValue.h"
#include "platform/ui/UXApplication.h"

namespace {
// Only the address serves as the key; the value is not read.
const char kBackgroundStyleKey = 0;
}  // namespace

int64_t flApplicationBackgroundStyle(const UXApplication* application) {
    if (!application) return FLApplicationBackgroundStylePlain;
    const OBValue style = obGetAssociatedObject(application, &kBackgroundStyleKey);
    return style.isNumber() ? style.longLongValue() : FLApplicationBackgroundStylePlain;
}

void flSetApplicationBackgroundStyle(UXApplication* application, int64_t style) {
    if (application) obSetAssociatedObject(application, &kBackgroundStyleKey, OBValue(style));
}
