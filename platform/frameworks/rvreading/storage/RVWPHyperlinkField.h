/*
 * Adds a URL to a smart field, whose range and parent storage come from the base class. The URL is
 * set at creation, while the text is looked up on demand.
 */
#pragma once
// A link over a range of text.

#include "platform/frameworks/rvreading/storage/RVWPSmartField.h"

#include <string>

#include "platform/core/OBURL.h"

class RVWPHyperlinkField : public RVWPSmartField {
public:
    static Ref<RVWPHyperlinkField> makeWithContext_url(RVPObjectContext* context, Ref<OBURL> url) {
        return adopt(new RVWPHyperlinkField(context, std::move(url)));
    }
    const Ref<OBURL>& url() const noexcept { return _url; }
    // "displayText": the text of its range.
    std::string displayText() const;
    // Lets code that holds the base type recognise a link without a cast.
    int32_t attributeKind() const override { return RVWPSmartFieldKindHyperlink; }
    static void obRegister(OBRegistry&);

private:
    RVWPHyperlinkField(RVPObjectContext* context, Ref<OBURL> url) : RVWPSmartField(context), _url(std::move(url)) {}
    Ref<OBURL> _url;
};
