#pragma once
// Lays a storage's text into targets, target after target: each paragraph is
// shaped once (GFTypesetter, kept in a bounded cache) and cut into lines that
// fill the target's columns, around what floats over them, with the paragraph's
// indents, spacing, alignment, drop cap and list label. A target's layout can be
// recorded as a target hint and rebuilt from it alone, costing only its own text.
//
// One manager belongs to one owner and is used on that owner's thread; several
// managers may lay out one storage. It hears the storage's changes and keeps the
// dirty range until layout passes it.

#include "platform/core/OBObject.h"
#include "platform/core/OBRange.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <vector>

class GFTypesetter;
class OBRegistry;
class RVDHint;
class GFLine;
class RVWPColumn;
struct RVWPLineFragment;
class RVWPTextWrap;
class RVWPLayoutOwner;
class RVWPLayoutState;
class RVWPLayoutTarget;
class RVWPStorage;
class RVWPStyleProvider;
class RVWPTargetHint;
class RVWPTopicNumberHints;

class RVWPLayoutManager : public OBObject {
public:
    static constexpr size_t kTypesetterCacheSize = 512;  // paragraphs kept shaped

    // "initWithStorage:owner:": the owner is held weakly.
    static Ref<RVWPLayoutManager> makeWithStorage_owner(RVWPStorage* storage, RVWPLayoutOwner* owner);
    ~RVWPLayoutManager() override;

    RVWPStorage* storage() const noexcept { return _storage.get(); }
    // The provider of paragraph styles and the filter delegate; the storage's own by default.
    void setStyleProvider(OBObject* provider);
    RVWPStyleProvider* styleProvider() const;

    // "layoutIntoTarget:withLayoutState:outSync:": fills the target from the state (the text's start
    // without one); the state the next target starts from, none when the text ended. outSync tells
    // whether the target ended where its previous layout did.
    Ref<RVWPLayoutState> layoutIntoTarget_withLayoutState_outSync(RVWPLayoutTarget* target, RVWPLayoutState* state,
                                                                  bool* outSync);
    // "layoutIntoTarget:withRange:": the range in one column whose height grows with it; the height.
    double layoutIntoTarget_withRange(RVWPLayoutTarget* target, OBRange range);
    // "layoutStateForLayoutTarget:afterHint:childHint:topicNumbers:textIsVertical:": the state after the
    // hint's target, so the next target continues as the full layout would; none for an invalid hint.
    Ref<RVWPLayoutState> layoutStateForLayoutTarget_afterHint_childHint_topicNumbers_textIsVertical(
        RVWPLayoutTarget* target, RVWPTargetHint* hint, RVDHint* childHint, RVWPTopicNumberHints* topicNumbers,
        bool textIsVertical);
    void destroyLayoutState(RVWPLayoutState* state);

    // "deflateTarget:intoHints:childHints:anchoredAttachmentPositions:topicNumbers:layoutState:": one
    // target hint for the target (appended), the numbering at its start; the target keeps no columns.
    void deflateTarget_intoHints_childHints_anchoredAttachmentPositions_topicNumbers_layoutState(
        RVWPLayoutTarget* target, std::vector<Ref<RVWPTargetHint>>* hints, std::vector<Ref<RVDHint>>* childHints,
        std::map<uint64_t, GFPoint>* anchoredAttachmentPositions, Ref<RVWPTopicNumberHints>* topicNumbers,
        RVWPLayoutState* layoutState);
    // "inflateTarget:fromHints:childHint:anchoredAttachmentPositions:topicNumbers:": lays out only the
    // first hint's range, into the same lines; false (nothing laid out) when the hint does not fit the text.
    bool inflateTarget_fromHints_childHint_anchoredAttachmentPositions_topicNumbers(
        RVWPLayoutTarget* target, const std::vector<Ref<RVWPTargetHint>>& hints, RVDHint* childHint,
        const std::map<uint64_t, GFPoint>* anchoredAttachmentPositions, RVWPTopicNumberHints* topicNumbers);

    void clearTypesetterCache();
    size_t typesetterCacheCount() const noexcept { return _paragraphs.size(); }

    // The text changed since the last layout passed it: the range (in today's text) and the delta.
    OBRange dirtyRange() const noexcept { return _dirtyRange; }
    int64_t dirtyDelta() const noexcept { return _dirtyDelta; }
    // Heard from the storage's broadcaster.
    void storage_didChangeRange_delta_broadcastKind(RVWPStorage* storage, OBRange range, int64_t delta, int32_t kind);

    static void obRegister(OBRegistry&);

    struct Paragraph;  // a paragraph shaped, with its properties read and clamped
    struct Fill;       // one target being filled

private:
    RVWPLayoutManager() = default;
    // The target sizes the paragraph's attachments (such paragraphs are not kept).
    std::shared_ptr<const Paragraph> paragraphAt(uint64_t index, RVWPLayoutTarget* target);
    std::shared_ptr<const Paragraph> makeParagraph(OBRange range, uint64_t paragraphIndex, RVWPLayoutTarget* target);
    void fill(Fill& fill);
    bool fillColumn(Fill& fill, RVWPColumn& column, RVWPTextWrap* wrapper, uint64_t& index);
    // A list item's label for its first line; none when it has no label.
    Ref<GFLine> makeLabel(const Paragraph& paragraph, Fill& fill);
    // The number the storage's lists give the paragraph.
    uint64_t countedNumber(const Paragraph& paragraph, Fill& fill);
    void passDirtyRange(uint64_t laidOutEnd);

    Ref<RVWPStorage> _storage;
    RVWPLayoutOwner* _owner = nullptr;
    Weak<OBObject> _ownerObject;
    Ref<OBObject> _styleProviderObject;
    std::map<uint64_t, std::shared_ptr<const Paragraph>> _paragraphs;  // by start
    std::list<uint64_t> _paragraphOrder;                              // oldest first
    OBRange _dirtyRange = {OBNotFound, 0};
    int64_t _dirtyDelta = 0;
};
