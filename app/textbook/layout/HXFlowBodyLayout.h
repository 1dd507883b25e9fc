#pragma once
// One chunk of a flow page's body: exactly the chunk's paragraphs laid out by
// the page's shared text layout manager into a single column, with the text's
// height measured. It is laid out alone, without neighbouring targets, but
// widens what it lays out so a drop-cap paragraph and the few paragraphs it
// shapes stay together (within five paragraphs and 2,048 characters); of that
// it keeps only its own paragraphs' lines.

#include "app/textbook/layout/HXBodyLayout.h"

#include "platform/frameworks/rvreading/storage/RVWPStorage.h"

#include <cstdint>

class OBRegistry;
class RVWPLayoutManager;

class HXFlowBodyLayout : public HXBodyLayout {
public:
    static constexpr uint64_t kDropCapParagraphReach = 5;
    static constexpr uint64_t kDropCapCharacterReach = 2048;

    static Ref<HXFlowBodyLayout> make() { return adopt(new HXFlowBodyLayout()); }

    bool isLaidOut() { return !columns().empty(); }
    // Lays the range out into this chunk's one column and keeps the text height; a height that is not
    // finite leaves the one before (reported).
    void layoutWithLayoutManager_range(RVWPLayoutManager* layoutManager, OBRange range);
    bool usesInflation() const override { return false; }
    // Width and height: the flow grows with its text.
    uint32_t autosizeFlags() override { return 3; }
    double textHeight() const noexcept { return _textHeight; }
    void setTextHeight(double height) { _textHeight = height; }
    uint32_t bodyIndex() const noexcept { return _bodyIndex; }
    void setBodyIndex(uint32_t index) { _bodyIndex = index; }

    // RVWPLayoutTarget: a chunk has no neighbours, and widens around drop caps.
    RVWPOffscreenColumn* previousTargetLastColumn() override { return nullptr; }
    RVWPOffscreenColumn* nextTargetFirstColumn() override { return nullptr; }
    OBObject* nextTargetFirstChildHint() override { return nullptr; }
    OBRange expandedRangeForLayoutRange_styleProvider(OBRange range, RVWPStyleProvider* provider) override;

    static void obRegister(OBRegistry&);

protected:
    HXFlowBodyLayout() = default;

private:
    RVWPStorage* storage() const;
    double keepOnlyRange(OBRange range, double height);
    bool hasDropCap(RVWPStorage& storage, RVWPStyleProvider* provider, uint64_t paragraph) const;
    static bool startsWithAnchoredWidget(RVWPStorage& storage, uint64_t charIndex);
    OBRange widenedStart(RVWPStorage& storage, RVWPStyleProvider* provider, OBRange range) const;
    OBRange widenedEnd(RVWPStorage& storage, RVWPStyleProvider* provider, OBRange requested, OBRange widened) const;

    uint32_t _bodyIndex = 0;
    double _textHeight = 0;
    Ref<RVWPStorage> _layoutStorage;  // the storage of the manager laying this chunk out
};
