#pragma once
// The paragraph styles flow text is laid out with: the body storage's own, but
// a style asking for a page break before its paragraph (property 91) is
// answered as a variation without it, since flow has no pages to break.
// Holds the storage only, so a layout manager or column may hold it freely.

#include "platform/core/OBObject.h"
#include "platform/frameworks/rvreading/textlayout/RVWPStyleProvider.h"

class OBRegistry;
class RVWPStorage;

class HXFlowStyleProvider : public OBObject, public RVWPStyleProvider {
public:
    static constexpr int32_t kPageBreakBeforeProperty = 91;

    static Ref<HXFlowStyleProvider> makeWithStorage(RVWPStorage* storage);

    Ref<RVSStyle> paragraphStyleAtParIndex_effectiveRange(uint64_t paragraph, OBRange* effectiveRange) override;
    // The style as flow uses it: itself unless property 91 is set and not 0.
    static Ref<RVSStyle> flowStyleForStyle(RVWPStorage& storage, RVSStyle* style);

    static void obRegister(OBRegistry&);

private:
    explicit HXFlowStyleProvider(RVWPStorage* storage);
    Ref<RVWPStorage> _storage;
};
