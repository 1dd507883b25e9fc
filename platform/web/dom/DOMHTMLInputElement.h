/*
 * Exposes a control's type, value and disabled state, all read from and written to its attributes.
 */
#pragma once
// A form control.
#include "platform/web/dom/DOMHTMLElement.h"

class DOMHTMLInputElement : public DOMHTMLElement {
public:
    std::string type() const { return getAttribute("type"); }
    void setType(const std::string& value) { setAttribute_value("type", value); }
    // Presence alone counts, so disabled="false" still reads as true.
    bool disabled() const { return hasAttribute("disabled"); }
    void setDisabled(bool on) { setBooleanAttribute("disabled", on); }
    // Reads the attribute, as there is no separate field for a current value.
    std::string value() const { return getAttribute("value"); }
    void setValue(const std::string& value) { setAttribute_value("value", value); }

    static void obRegister(OBRegistry&);

protected:
    friend class DOMDocument;
    using DOMHTMLElement::DOMHTMLElement;
    Ref<DOMNode> cloneShallow(DOMDocument* document) const override { return DOMElement::cloneShallow(document); }
};
