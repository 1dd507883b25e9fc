#pragma once
// What one body text box of a laid-out page held: the text engine's target
// hints, the box's size, its first and last child hints and where its anchored
// drawables went. It stands for the box's column towards the text engine when
// the page is not laid out, and it archives itself for the pagination cache.

#include "platform/core/OBCoding.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBRange.h"
#include "platform/draw/GFGeometry.h"
#include "platform/frameworks/rvreading/textlayout/RVDHint.h"
#include "platform/frameworks/rvreading/textlayout/RVWPOffscreenColumn.h"
#include "platform/frameworks/rvreading/textlayout/RVWPTargetHint.h"

#include <cstdint>
#include <map>
#include <vector>

class OBRegistry;

class HXBodyHint : public OBObject, public RVWPOffscreenColumn, public OBSecureCoding {
public:
    using TargetHints = std::vector<Ref<RVWPTargetHint>>;
    using AnchoredPositions = std::map<uint64_t, GFPoint>;

    static Ref<HXBodyHint> make() { return adopt(new HXBodyHint()); }

    // Copied in and out: a caller never shares the list it gave or got.
    void setHints(const TargetHints& hints);
    TargetHints hints() const;
    const TargetHints& hintsNoCopy() const noexcept { return _hints; }
    RVWPTargetHint* firstHint() const { return _hints.empty() ? nullptr : _hints.front().get(); }
    RVWPTargetHint* lastHint() const { return _hints.empty() ? nullptr : _hints.back().get(); }
    HXBodyHint* firstColumn() { return this; }
    HXBodyHint* lastColumn() { return this; }

    // Text before the page changed length: every index moves by the delta.
    void offsetStartCharIndexBy(int64_t delta);

    // RVWPOffscreenColumn.
    uint64_t startCharIndex() override;
    OBRange range() override;
    uint64_t startAnchoredCharIndex() override;
    OBRange anchoredRange() override;
    uint64_t nextWidowPullsDownFromCharIndex() override;
    void trimToCharIndex_inTarget_removeAutoNumberFootnoteCount(uint64_t index, RVWPLayoutTarget* target,
                                                                uint64_t footnoteCount) override;

    GFSize size() const noexcept { return _size; }
    void setSize(GFSize size) { _size = size; }
    RVDHint* firstChildHint() const noexcept { return _firstChildHint.get(); }
    void setFirstChildHint(Ref<RVDHint> hint) { _firstChildHint = std::move(hint); }
    RVDHint* lastChildHint() const noexcept { return _lastChildHint.get(); }
    void setLastChildHint(Ref<RVDHint> hint) { _lastChildHint = std::move(hint); }
    const AnchoredPositions& anchoredAttachmentPositions() const noexcept { return _anchoredPositions; }
    void setAnchoredAttachmentPositions(const AnchoredPositions& positions) { _anchoredPositions = positions; }

    void encodeWithCoder(OBCoder* coder) override;
    bool initWithCoder(OBCoder* coder) override;
    bool isEqual(const OBObject* other) const override;

    static void obRegister(OBRegistry&);

private:
    HXBodyHint() = default;

    TargetHints _hints;
    GFSize _size{};
    Ref<RVDHint> _firstChildHint;
    Ref<RVDHint> _lastChildHint;
    AnchoredPositions _anchoredPositions;
};
