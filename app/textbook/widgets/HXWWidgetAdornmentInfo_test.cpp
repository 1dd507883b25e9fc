/*
 * Checks how the adornment places its pieces, fills the panels, reads the title colour, and
 * handles the model walk, parenting, replacement and padding. The fixture builds an adornment from
 * three flags, and everything in a test shares one object context. Pieces are compared by pointer,
 * so an equal copy would not pass.
 */
#include "app/textbook/widgets/HXWWidgetAdornmentInfo.h"

#include "app/textbook/widgets/HXWWidgetBackgroundInfo.h"
#include "app/textbook/widgets/HXWWidgetTextTesting.h"

#include "platform/core/OBAssertion.h"
#include "platform/frameworks/rvreading/infos/RVDPathSource.h"
#include "platform/frameworks/rvreading/styles/RVWPCharacterStyle.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class HXWWidgetAdornmentInfoTest : public ::testing::Test {
protected:
    // A false flag leaves that piece unset, which is how the tests check that gaps are skipped.
    Ref<HXWWidgetAdornmentInfo> adornment(bool background, bool title, bool caption) {
        Ref<HXWWidgetAdornmentInfo> a = HXWWidgetAdornmentInfo::make();
        if (background)
            a->setBackground(HXWWidgetBackgroundInfo::makeWithContext_geometry_style_pathSource(
                context.get(), RVDInfoGeometry::make(), nullptr, RVDPathSource::pathSourceForShapeType_naturalSize(0, {10, 10})));
        if (title) a->setTitle(hxwTestTextBox(context.get(), "Title"));
        if (caption) a->setCaption(hxwTestTextBox(context.get(), "Caption"));
        return a;
    }
    // Stands for one of the widget's own children; only its identity matters, so it has no
    // geometry.
    Ref<OBObject> info() { return Ref<OBObject>(RVDInfo::makeWithContext_geometry(context.get(), nullptr)); }
    // GoogleTest makes a new fixture for each test, so no context is shared between tests.
    Ref<RVPObjectContext> context = RVPObjectContext::make();
};

}  // namespace

TEST_F(HXWWidgetAdornmentInfoTest, InterleavingPutsThePiecesAtTheirPlacesAndDropsThosePastTheEnd) {
    Ref<OBObject> stage = info(), other = info();
    Ref<HXWWidgetAdornmentInfo> all = adornment(true, true, true);
    // No order was set, so this call derives keys 0, 1 and 2, and the stage is pushed from place 0
    // to place 3.
    std::vector<Ref<OBObject>> got = all->interleavedInfosWithInfos({stage});
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].get(), all->background());
    EXPECT_EQ(got[1].get(), all->title());
    EXPECT_EQ(got[2].get(), all->caption());
    EXPECT_EQ(got[3], stage);
    EXPECT_EQ(all->insertionOrder().size(), 3u);  // made once and kept

    // With the background missing, key 0 goes to the title, which therefore leads.
    Ref<HXWWidgetAdornmentInfo> titled = adornment(false, true, false);
    got = titled->interleavedInfosWithInfos({stage});
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].get(), titled->title());

    // Key 5 with two infos: past the end at its turn, left out; key 2 goes last.
    Ref<HXWWidgetAdornmentInfo> placed = adornment(false, true, true);
    // The map sorts its keys, so the caption at 2 is placed before the title at 5, although it is
    // listed second here.
    placed->setInsertionOrder({{5, Ref<RVDInfo>(placed->title())}, {2, Ref<RVDInfo>(placed->caption())}});
    got = placed->interleavedInfosWithInfos({stage, other});
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[2].get(), placed->caption());
    // Without pieces the derived order is empty, and an empty list comes back unchanged.
    EXPECT_TRUE(HXWWidgetAdornmentInfo::make()->interleavedInfosWithInfos({}).empty());
}

TEST_F(HXWWidgetAdornmentInfoTest, PanelsAndStackTextsFollowTheLayoutMode) {
    Ref<HXWWidgetAdornmentInfo> a = adornment(true, true, true);
    RVWPStorage* title = a->titleStorage();
    RVWPStorage* caption = a->captionStorage();
    struct Case { int64_t mode; std::vector<RVWPStorage*> top, bottom; };
    // The background is set too, but belongs in none of the expected lists.
    for (const Case& c : {Case{0, {title}, {caption}}, Case{1, {title, caption}, {}}, Case{2, {}, {title, caption}}}) {
        a->setLayoutMode(c.mode);
        // The two lists hold different pointer types, so sizes and addresses are compared by hand,
        // order included.
        auto same = [](const std::vector<Ref<OBObject>>& got, const std::vector<RVWPStorage*>& want) {
            if (got.size() != want.size()) return false;
            for (size_t i = 0; i < got.size(); ++i)
                if (got[i].get() != want[i]) return false;
            return true;
        };
        EXPECT_TRUE(same(a->topPanelInfos(), c.top)) << c.mode;
        EXPECT_TRUE(same(a->bottomPanelInfos(), c.bottom)) << c.mode;
    }
    // The mode is still 2 from the last case, which puts both texts below, yet the top panel has
    // content: these answers do not follow the mode.
    EXPECT_TRUE(a->panelContentProviderHasContentForPanel(0));
    EXPECT_TRUE(a->panelContentProviderHasContentForPanel(1));
    EXPECT_FALSE(a->panelContentProviderHasContentForPanel(2));
    EXPECT_TRUE(a->panelContentProviderChildInfosForPanel(2).empty());
    // Only the caption, where bottomPanelInfos would list both texts in this mode.
    ASSERT_EQ(a->panelContentProviderChildInfosForPanel(1).size(), 1u);
    EXPECT_EQ(a->panelContentProviderChildInfosForPanel(1)[0].get(), caption);

    // A title shape without a storage is no title.
    Ref<HXWWidgetAdornmentInfo> hollow = adornment(false, false, false);
    // The shape itself is present, so this tells a missing storage from a missing title.
    hollow->setTitle(hxwTestTextBox(context.get(), "", false));
    EXPECT_FALSE(hollow->hasTitle());
    EXPECT_FALSE(hollow->panelContentProviderHasContentForPanel(0));
    EXPECT_TRUE(hollow->topPanelInfos().empty());
}

TEST_F(HXWWidgetAdornmentInfoTest, TheTitleColourIsTheFirstCharacters) {
    Ref<HXWWidgetAdornmentInfo> a = adornment(false, true, false);
    // A title without a colour of its own gives a null value, not a default colour.
    EXPECT_TRUE(a->titleColor().isNull());
    Ref<RVSStyle> red = RVWPCharacterStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "Red", nullptr, false);
    // The number must match the key p_colorForStorage reads; that constant is local to its own
    // source and cannot be named here.
    red->setValue_forProperty(OBValue(RVUColor::colorWithGFColor(GFColor::makeWithHexValue(0xff0000))), 18);
    // Styling the start of the text is enough, since the colour is read at index 0.
    a->titleStorage()->setCharacterStyle_range(red.get(), {0, 1});
    EXPECT_TRUE(a->titleColor().objectAs<RVUColor>());
    EXPECT_TRUE(a->p_colorForStorage(nullptr).isNull());
}

TEST_F(HXWWidgetAdornmentInfoTest, PiecesAreWalkedAndParentedAndReplacementIsRefused) {
    Ref<HXWWidgetAdornmentInfo> a = adornment(true, false, true);
    std::vector<Ref<OBObject>> walked = a->childModelObjects();
    // Two entries, with no null standing in for the missing title.
    ASSERT_EQ(walked.size(), 2u);
    EXPECT_EQ(walked[0].get(), a->background());
    EXPECT_EQ(walked[1].get(), a->caption());
    Ref<RVDInfo> widget = RVDInfo::makeWithContext_geometry(context.get(), nullptr);
    // The title is null here, so this also covers the skipping of missing pieces.
    a->updateParentInfo(widget.get());
    EXPECT_EQ(a->caption()->parentInfo(), widget.get());
    EXPECT_EQ(a->background()->parentInfo(), widget.get());
    // Has to exist before the call below, so that the report lands in it.
    OBAssertionCapture capture;
    EXPECT_EQ(a->childCommandForReplaceAllCommand(nullptr), nullptr);
    EXPECT_TRUE(capture.contains("HXWWidgetAdornmentInfo doesn't support replace"));
    // A book's padding that is not finite reads as 0.
    a->setContentPadding(NAN);
    // A stored NaN would fail this comparison, since NaN equals nothing.
    EXPECT_EQ(a->contentPadding(), 0);
    a->setContentPadding(12);
    EXPECT_EQ(a->contentPadding(), 12);
}
