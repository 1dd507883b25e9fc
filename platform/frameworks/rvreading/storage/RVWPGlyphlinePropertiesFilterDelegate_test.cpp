/*
 * Checks the filter question with no delegate, with one that lacks the method and with one that
 * answers. The answering class is registered before use, because the question reaches it by
 * selector.
 */
#include "RVWPGlyphlinePropertiesFilterDelegate.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

namespace {

class TFilterDelegate : public OBObject, public RVWPGlyphlinePropertiesFilterDelegate {
public:
    bool filters = false;
    // Weak, so that recording the source does not prolong its life.
    Weak<OBObject> asked;
    bool shouldFilterTextSource(OBObject* source) override {
        asked = Weak<OBObject>(source);
        return filters;
    }
    static void obRegister(OBRegistry& r) {
        r.def<TFilterDelegate, OBObject>("TRVWPFilterDelegate")
            .adopts(RVWPGlyphlinePropertiesFilterDelegateProtocol)
            .exposed("shouldFilterTextSource:", &TFilterDelegate::shouldFilterTextSource);
    }
};

}  // namespace

TEST(RVWPGlyphlinePropertiesFilterDelegate, TextIsFilteredUnlessTheDelegateSaysNo) {
    static const bool once = [] {
        TFilterDelegate::obRegister(OBRegistry::shared());
        return true;
    }();
    (void)once;
    Ref<OBObject> source = adopt(new OBObject());
    EXPECT_TRUE(RVWPShouldFilterTextSource(nullptr, source.get())) << "no delegate";
    // A plain OBObject does not have the selector, which leads to the default answer.
    Ref<OBObject> silent = adopt(new OBObject());
    EXPECT_TRUE(RVWPShouldFilterTextSource(silent.get(), source.get())) << "a delegate that does not answer";

    Ref<TFilterDelegate> delegate = adopt(new TFilterDelegate());
    EXPECT_TRUE(obConformsToProtocol(delegate.get(), RVWPGlyphlinePropertiesFilterDelegateProtocol));
    // False is the telling case: true is also the default, so only false shows that the delegate's
    // answer was used.
    for (bool filters : {false, true}) {
        delegate->filters = filters;
        EXPECT_EQ(RVWPShouldFilterTextSource(delegate.get(), source.get()), filters);
        EXPECT_EQ(delegate->asked.lock(), source) << "asked about the source being laid out";
    }
}
