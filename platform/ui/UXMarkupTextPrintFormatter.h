/*
 * Holds a string of markup on top of the general print formatter; the getter returns a reference,
 * which a later setMarkupText changes under its holder.
 */
#pragma once
// A print formatter of HTML text, kept as given.

#include "platform/ui/UXPrintFormatter.h"

#include <string>

class UXMarkupTextPrintFormatter : public UXPrintFormatter {
public:
    static Ref<UXMarkupTextPrintFormatter> initWithMarkupText(std::string markup);
    UXMarkupTextPrintFormatter() = default;
    const std::string& markupText() const noexcept { return _markup; }
    void setMarkupText(std::string markup) { _markup = std::move(markup); }

    static void obRegister(OBRegistry&);

private:
    std::string _markup;
};
