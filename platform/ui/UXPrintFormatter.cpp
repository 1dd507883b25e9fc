/*
 * Registers the formatter with the runtime, so its insets, content width and start page can be
 * read and set by property name through the header's inline accessors.
 */
#include "platform/ui/UXPrintFormatter.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(UXPrintFormatter);

void UXPrintFormatter::obRegister(OBRegistry& r) {
    r.def<UXPrintFormatter, OBObject>("UXPrintFormatter")
        .property("contentInsets", &UXPrintFormatter::contentInsets, &UXPrintFormatter::setContentInsets)
        .property("maximumContentWidth", &UXPrintFormatter::maximumContentWidth, &UXPrintFormatter::setMaximumContentWidth)
        .property("startPage", &UXPrintFormatter::startPage, &UXPrintFormatter::setStartPage);
}
