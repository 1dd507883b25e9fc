/*
 * Makes print formatters that hold markup and registers the class, so that the maker and the text
 * can also be reached by their runtime names.
 */
#include "platform/ui/UXMarkupTextPrintFormatter.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(UXMarkupTextPrintFormatter);

Ref<UXMarkupTextPrintFormatter> UXMarkupTextPrintFormatter::initWithMarkupText(std::string markup) {
    Ref<UXMarkupTextPrintFormatter> f = adopt(new UXMarkupTextPrintFormatter());
    // Stored without parsing or checking, so an empty or broken markup string is accepted too.
    f->_markup = std::move(markup);
    return f;
}

void UXMarkupTextPrintFormatter::obRegister(OBRegistry& r) {
    r.def<UXMarkupTextPrintFormatter, UXPrintFormatter>("UXMarkupTextPrintFormatter")
        .classMethod("initWithMarkupText:", &UXMarkupTextPrintFormatter::initWithMarkupText)
        .property("markupText", &UXMarkupTextPrintFormatter::markupText, &UXMarkupTextPrintFormatter::setMarkupText);
}
