/*
 * Lays text out with fixed font metrics so that tests can compare line positions as plain numbers.
 * The fixture builds a context, stylesheet, body style and recording owner before each test, and
 * its helpers make storages and managers from them. A test either fills one target or chains
 * targets by feeding each returned layout state into the next layout, then flattens the resulting
 * columns into comparable lines. Test metrics are switched on through a static call on the font
 * class, so teardown has to switch them off again.
 */
#pragma once
// Test support: a storage over the test font at 8 points (each UTF-16 unit 4 wide;
// ascent 6, descent 2, leading 1, so a line is 9 high) and the lines of laid-out targets.

#include "platform/draw/GFFont.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle.h"
#include "platform/frameworks/rvreading/textlayout/RVWPAttachmentLayout.h"
#include "platform/frameworks/rvreading/textlayout/RVWPBoxTarget.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumn.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLayoutManager.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLayoutOwner.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLayoutState.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLineHintCollection.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

// [location, length, x, baseline y, width] of a line.
struct TRVWPLine {
    uint64_t location, length;
    double x, y, width;
    // Compares doubles exactly, with no tolerance, so expected values must match the computed ones
    // to the last bit.
    bool operator==(const TRVWPLine&) const = default;
};
// Lets GoogleTest print a mismatched line as its five numbers instead of raw bytes.
inline std::ostream& operator<<(std::ostream& o, const TRVWPLine& l) {
    return o << "[" << l.location << ", " << l.length << ", " << l.x << ", " << l.y << ", " << l.width << "]";
}

// A drawable's layout of a fixed size that remembers where it was put.
class TRVWPBox : public OBObject, public RVWPAttachmentLayout {
public:
    explicit TRVWPBox(GFSize s) : size(s) {}
    GFSize attachmentLayoutSize() override { return size; }
    void setAttachmentLayoutPosition(GFPoint p) override { position = p; }
    GFSize size;
    // Starts at a negative point, so a box that was never placed differs from one placed at the
    // origin.
    GFPoint position{-1, -1};
};

// Records what the manager reports: a count of layout requests, and each cleared dirty range as
// delta first, then character index. With nothing set by the test, it gives no wrapper and no
// hints.
class TRVWPOwner : public OBObject, public RVWPLayoutOwner {
public:
    void layoutManagerNeedsLayout(RVWPLayoutManager*) override { ++needsLayout; }
    void layoutManager_didClearDirtyRangeWithDelta_afterCharIndex(RVWPLayoutManager*, int64_t delta, uint64_t index) override {
        cleared.push_back({delta, index});
    }
    RVWPTextWrap* textWrapper() override { return wrapper; }
    RVWPLineHintCollection* lineHintsForTarget(RVWPLayoutTarget*) override { return lineHints.get(); }
    int needsLayout = 0;
    std::vector<std::pair<int64_t, uint64_t>> cleared;
    // Not owned, unlike the line hints: the test must keep the wrapper alive while layouts may use
    // it.
    RVWPTextWrap* wrapper = nullptr;
    Ref<RVWPLineHintCollection> lineHints;
};

class RVWPLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before any style or storage is made, so nothing in the test is measured with the
        // real metrics.
        GFFont::setUsesTestMetrics(true);
        context = RVPObjectContext::make();
        sheet = RVSStylesheet::makeWithContext_canCullStyles(context.get(), false);
        body = RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "Body", nullptr, false);
        body->setValue_forProperty(OBValue(8.0), 17);
        owner = adopt(new TRVWPOwner());
    }
    void TearDown() override { GFFont::setUsesTestMetrics(false); }

    Ref<RVWPStorage> storage(std::string_view text, RVSStyle* style = nullptr) {
        return RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
            context.get(), text, RVWPStorageKindBody, sheet.get(), style ? style : body.get());
    }
    Ref<RVSStyle> variation(std::initializer_list<std::pair<int32_t, OBValue>> values) {
        Ref<RVSStyle> style = RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(
            context.get(), "Variation", nullptr, false);
        style->setValue_forProperty(OBValue(8.0), 17);
        // Applied after the default for property 17, so a caller's own value for 17 replaces the
        // 8.0.
        for (const auto& [property, value] : values) style->setValue_forProperty(value, property);
        return style;
    }
    Ref<RVWPLayoutManager> manager(RVWPStorage* s) { return RVWPLayoutManager::makeWithStorage_owner(s, owner.get()); }
    // The text laid into one target of the size; its storage and manager stay for the test.
    Ref<RVWPBoxTarget> laidOut(std::string_view text, GFSize size, RVSStyle* style = nullptr) {
        // Held in the fixture because the caller gets only the target. A second call replaces both
        // members, so they then belong to the latest text.
        laidStorage = storage(text, style);
        laidManager = manager(laidStorage.get());
        Ref<RVWPBoxTarget> target = RVWPBoxTarget::makeWithSize(size);
        // No state is passed, as for the first target of a chain. The returned state is dropped,
        // so text that doesn't fit is not laid out; use paginate to follow it.
        laidManager->layoutIntoTarget_withLayoutState_outSync(target.get(), nullptr, nullptr);
        return target;
    }

    // Lines come out in column order, then in order within each column, with nothing marking where
    // a column ends.
    static std::vector<TRVWPLine> lines(RVWPLayoutTarget& target) {
        std::vector<TRVWPLine> out;
        for (const Ref<RVWPColumn>& column : target.columns())
            for (const RVWPLineFragment& l : column->lineFragments())
                out.push_back({l.range.location, l.range.length, l.origin.x, l.origin.y, l.width});
        return out;
    }
    // Targets of the size, chained, until the text ends (at most `limit`).
    std::vector<Ref<RVWPBoxTarget>> paginate(RVWPLayoutManager& m, GFSize size, size_t limit = 1000) {
        std::vector<Ref<RVWPBoxTarget>> targets;
        Ref<RVWPLayoutState> state;
        // The body runs before the test, so even an empty text, or a limit of 0, gives one target.
        // With a limit of 2, a text needing five targets stops after two, and the unfinished state
        // is discarded.
        do {
            Ref<RVWPBoxTarget> target = RVWPBoxTarget::makeWithSize(size);
            // Linked before the layout call, since the manager asks the target for its
            // predecessor's last column and numbering while filling it.
            if (!targets.empty()) target->setPreviousTarget(targets.back().get());
            state = m.layoutIntoTarget_withLayoutState_outSync(target.get(), state.get(), nullptr);
            targets.push_back(target);
        } while (state && targets.size() < limit);
        return targets;
    }

    Ref<RVPObjectContext> context;
    Ref<RVSStylesheet> sheet;
    Ref<RVSStyle> body;
    Ref<TRVWPOwner> owner;
    Ref<RVWPStorage> laidStorage;
    Ref<RVWPLayoutManager> laidManager;
};
