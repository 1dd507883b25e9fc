#pragma once
// What one laid-out page of a content node held, enough to rebuild its text
// alone: a body hint per body text box, how many boxes from the first hold
// text, the page's size, the list numbering at its start, and the stub hint
// standing for a page whose boxes hold no text. Archived in the pagination
// cache; the numbering and the stub are not, the page controller sets them again.

#include "app/textbook/layout/HXBodyHint.h"

#include "platform/core/OBCoding.h"
#include "platform/core/OBObject.h"
#include "platform/frameworks/rvreading/textlayout/RVWPTopicNumberHints.h"

#include <cstdint>
#include <map>

class HXModelPageInfo;
class OBRegistry;

class HXPageHint : public OBObject, public OBSecureCoding {
public:
    static Ref<HXPageHint> make() { return adopt(new HXPageHint()); }
    // "initWithPageInfo:": one empty body hint per body box, the page's size.
    static Ref<HXPageHint> makeWithPageInfo(HXModelPageInfo* pageInfo);

    // The union of the filled bodies' ranges; the invalid range when none is filled.
    OBRange range() const;
    OBRange rangeForBodyIndex(uint64_t index) const;
    OBRange anchoredRangeForBodyIndex(uint64_t index) const;
    void offsetStartCharIndicesBy(int64_t delta);

    void setHints_forBodyIndex(const HXBodyHint::TargetHints& hints, uint64_t index);
    HXBodyHint::TargetHints hintsForBodyIndex(uint64_t index) const;
    const HXBodyHint::TargetHints& hintsForBodyIndexNoCopy(uint64_t index) const;
    void setSize_forBodyIndex(GFSize size, uint64_t index);
    GFSize sizeForBodyIndex(uint64_t index) const;
    void setFirstChildHint_forBodyIndex(Ref<RVDHint> hint, uint64_t index);
    RVDHint* firstChildHintForBodyIndex(uint64_t index) const;
    void setLastChildHint_forBodyIndex(Ref<RVDHint> hint, uint64_t index);
    RVDHint* lastChildHintForBodyIndex(uint64_t index) const;
    const HXBodyHint::AnchoredPositions& anchoredAttachmentPositionsForBodyChildAtIndex(uint64_t index) const;
    void setAnchoredAttachmentPositions_forBodyIndex(const HXBodyHint::AnchoredPositions& positions, uint64_t index);
    HXBodyHint* firstColumnForBodyIndex(uint64_t index) const { return bodyHint(index); }
    HXBodyHint* lastColumnForBodyIndex(uint64_t index) const { return bodyHint(index); }
    RVWPTargetHint* firstHintForBodyIndex(uint64_t index) const;
    RVWPTargetHint* lastHintForBodyIndex(uint64_t index) const;

    // Body 0's first column and the last filled body's last one; none when no body is filled.
    HXBodyHint* firstColumn() const;
    HXBodyHint* lastColumn() const;
    RVDHint* firstChildHint() const;
    RVDHint* lastChildHint() const;
    // With no body filled, the stub hint.
    RVWPTargetHint* firstHint() const;
    RVWPTargetHint* lastHint() const;

    // Copied in. The engine keeps a numbering state at a paragraph start, which may lie after a page that
    // starts inside a paragraph, so its index is no check against the page's first character.
    void setTopicNumbers(RVWPTopicNumberHints* numbers);
    RVWPTopicNumberHints* topicNumbers() const noexcept { return _topicNumbers.get(); }

    uint64_t bodyCount() const noexcept { return _bodyCount; }
    void setBodyCount(uint64_t count) { _bodyCount = count; }
    uint64_t nonEmptyBodyCount() const noexcept { return _nonEmptyBodyCount; }
    void setNonEmptyBodyCount(uint64_t count) { _nonEmptyBodyCount = count; }
    GFSize size() const noexcept { return _size; }
    void setSize(GFSize size) { _size = size; }
    RVWPTargetHint* bodylessStubHint() const noexcept { return _stubHint.get(); }
    void setBodylessStubHint(const RVWPTargetHint& hint) { _stubHint = hint.copy(); }
    // The body hint of a box, none when it has none.
    HXBodyHint* bodyHint(uint64_t index) const;
    const std::map<uint64_t, Ref<HXBodyHint>>& bodyHints() const noexcept { return _bodyHints; }

    void encodeWithCoder(OBCoder* coder) override;
    bool initWithCoder(OBCoder* coder) override;
    bool isEqual(const OBObject* other) const override;

    static void obRegister(OBRegistry&);

private:
    HXPageHint();
    HXBodyHint& bodyHintMaking(uint64_t index);
    // The filled bodies' hints that exist, in index order (a decoded hint may lack some).
    template <class F>
    void forEachFilledBody(F&& f) const;

    std::map<uint64_t, Ref<HXBodyHint>> _bodyHints;
    uint64_t _bodyCount = 0;
    uint64_t _nonEmptyBodyCount = 0;
    GFSize _size{};
    Ref<RVWPTargetHint> _stubHint;
    Ref<RVWPTopicNumberHints> _topicNumbers;
};
