/*
 * Tests the entry info against bodies served by a test reader, which gives fixed texts for each
 * path and counts its reads. The fixture makes an entry and its info together; the tests then look
 * at the children, link styling, copies, the fixed layout answers and the re-reading of a flushed
 * body. Paths that the reader does not know stand for a failed read.
 */
#include "app/textbook/glossary/HXGlossaryEntryInfo.h"

#include "app/textbook/glossary/HXGlossaryTesting.h"
#include "platform/core/OBAssertion.h"
#include "platform/frameworks/rvreading/styles/RVSStyle.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/frameworks/rvutility/RVUFont.h"

#include <gtest/gtest.h>

namespace {

class HXGlossaryEntryInfoTest : public testing::Test {
protected:
    // The path serves as the entry's term too. The entry is also stored in the fixture, because
    // the info holds it only weakly and the tests ask for it later.
    Ref<HXGlossaryEntryInfo> infoFor(const char* path) {
        Ref<HXModelGlossaryEntry> entry = book.add(path, path);
        entries.push_back(entry);
        return HXGlossaryEntryInfo::makeWithEntry_body(entry.get(), entry->flushable());
    }

    HXGlossaryTestBook book;
    // Four texts for each path, of which the second is the definition. An empty text leaves its
    // part without content: /plain.xhtml ends up with two children, /untitled.xhtml with no title.
    HXGlossaryTestReader reader{{{"/whole.xhtml", {"Cell Wall", "A rigid layer.", "Membrane", "Page 4"}},
                                 {"/plain.xhtml", {"Osmosis", "Water moves.", "", ""}},
                                 {"/untitled.xhtml", {"Untitled", "", "", ""}}}};
    std::vector<Ref<HXModelGlossaryEntry>> entries;
};

}  // namespace

TEST_F(HXGlossaryEntryInfoTest, ItsChildrenAreTheBodysStoragesInDrawingOrder) {
    Ref<HXGlossaryEntryInfo> whole = infoFor("/whole.xhtml");
    Ref<HXModelGlossaryEntryBody> body = whole->body();
    // Compares the storages themselves and not their text, so the list must hold the body's own
    // objects in exactly this order.
    EXPECT_EQ(whole->childInfos(), (std::vector<Ref<OBObject>>{body->headerInfo(), body->bodyStorage(),
                                                               body->relatedTermsInfo(), body->linksInfo()}));
    EXPECT_EQ(whole->childEnumerator(), whole->childInfos());
    EXPECT_TRUE(whole->hasTitle());
    EXPECT_FALSE(whole->floatingInfo()) << "no floating drawables, no floating info";

    Ref<HXGlossaryEntryInfo> plain = infoFor("/plain.xhtml");
    // The header and the definition; the related terms and links are empty here and give no child.
    EXPECT_EQ(plain->childInfos().size(), 2u);
    EXPECT_FALSE(infoFor("/untitled.xhtml")->hasTitle()) << "the title is the definition's";

    // A body whose read failed has no storages, so no children.
    Ref<HXGlossaryEntryInfo> failed = infoFor("/missing.xhtml");
    // An info is still made when the read fails, and its getters have to cope with the missing
    // storages.
    EXPECT_TRUE(failed->childInfos().empty());
    EXPECT_FALSE(failed->hasTitle());
}

TEST_F(HXGlossaryEntryInfoTest, DrawsRelatedTermsAndLinksInTheBlueSystemFont) {
    Ref<HXGlossaryEntryInfo> info = infoFor("/whole.xhtml");
    Ref<RVUColor> blue = RVUColor::colorWithRed_green_blue_alpha(0, 122.0 / 255, 1, 1);
    for (const Ref<HXWPStorage>& storage : {info->relatedTermsInfo(), info->linksInfo()}) {
        Ref<RVSStyle> style = storage->paragraphStyleAtCharIndex_effectiveRange(0, nullptr);
        ASSERT_TRUE(style);
        // The numbers 17, 16 and 18 are the properties for font size, font name and font colour
        // that the info sets.
        EXPECT_EQ(style->valueForProperty(17).doubleValue(), 15);
        EXPECT_EQ(style->valueForProperty(16).string(), RVUFont::systemFontOfSize(15)->fontName());
        EXPECT_TRUE(style->valueForProperty(18).object()->isEqual(blue.get()));
    }
    Ref<RVSStyle> definition = info->bodyStorage()->paragraphStyleAtCharIndex_effectiveRange(0, nullptr);
    // Shows that the restyling stops at the two link storages: the definition has no colour object
    // of its own.
    EXPECT_FALSE(definition->valueForProperty(18).isObject()) << "the definition keeps its own style";
}

TEST_F(HXGlossaryEntryInfoTest, ACopyHasTheSameEntryBodyAndParent) {
    Ref<HXGlossaryEntryInfo> info = infoFor("/whole.xhtml");
    Ref<HXGlossaryEntryInfo> parent = infoFor("/plain.xhtml");
    info->setParentInfo(parent.get());
    // Three ways to the same copy: the direct call, the call with a context, which is ignored, and
    // the selector.
    for (const Ref<OBObject>& made : {Ref<OBObject>(info->copy()), info->copyWithContext(nullptr),
                                      Ref<OBObject>(obSend<Ref<HXGlossaryEntryInfo>>(info.get(), obSel("copyWithZone:")))}) {
        auto* copy = dynamic_cast<HXGlossaryEntryInfo*>(made.get());
        ASSERT_TRUE(copy);
        EXPECT_NE(copy, info.get());
        EXPECT_EQ(copy->entry(), info->entry());
        // The holder is shared and not duplicated, so unloading the body through one info affects
        // the other as well.
        EXPECT_EQ(copy->flushable(), info->flushable());
        EXPECT_EQ(copy->parentInfo(), parent.get());
        EXPECT_FALSE(copy->owningAttachment());
    }
}

TEST_F(HXGlossaryEntryInfoTest, RefusesAnOwningAttachmentAndStaysFloating) {
    Ref<HXGlossaryEntryInfo> info = infoFor("/whole.xhtml");
    // Collects the reports, so that the refusal can be counted and its text checked.
    OBAssertionCapture capture;
    // Clearing the attachment is allowed and must leave no report; only a real object is refused.
    info->setOwningAttachment(nullptr);
    EXPECT_TRUE(capture.reports().empty());
    Ref<OBObject> attachment = adopt(new OBObject());
    obSend<void>(info.get(), obSel("setOwningAttachment:"), attachment.get());
    ASSERT_EQ(capture.reports().size(), 1u);
    EXPECT_TRUE(capture.contains("Glossary entries should not have an owning attachment."));
    EXPECT_FALSE(info->owningAttachment());
    struct Answer {
        const char* selector;
        bool answer;
    };
    // The pairs with similar names differ on purpose. With no owning attachment
    // isFloatingAboveText is true, which makes isInlineWithText false, while the plain
    // inlineWithText is a fixed true and floatingAboveText a fixed false.
    for (const Answer& a : std::initializer_list<Answer>{{"floatingAboveText", false},
                                                         {"anchoredToText", false},
                                                         {"inlineWithText", true},
                                                         {"isFloatingAboveText", true},
                                                         {"isAnchoredToText", false},
                                                         {"isInlineWithText", false},
                                                         {"isAttachedToBodyText", false},
                                                         {"isThemeContent", false}})
        EXPECT_EQ(obSend<bool>(info.get(), obSel(a.selector)), a.answer) << a.selector;
}

TEST_F(HXGlossaryEntryInfoTest, KeepsItsDefaultGeometryAndNamesTheEntryCanvasClasses) {
    Ref<HXGlossaryEntryInfo> info = infoFor("/whole.xhtml");
    ASSERT_TRUE(info->geometry());
    EXPECT_TRUE(info->geometry()->isEqual(RVDInfoGeometry::make().get()));
    // A position of 5, 5 and a size of 10 by 10 differ from the default, so the comparison below
    // would notice if the setter stored them.
    obSend<void>(info.get(), obSel("setGeometry:"), RVDInfoGeometry::makeWithPosition_size_angle({5, 5}, {10, 10}));
    EXPECT_TRUE(info->geometry()->isEqual(RVDInfoGeometry::make().get()));
    // The layout and rep come with the entry canvas, found by name; none while it is absent.
    EXPECT_EQ(info->layoutClass(), obClassNamed("HXGlossaryEntryLayout"));
    // Both sides are looked up by name, so the check holds whether or not the class is registered.
    EXPECT_EQ(info->repClass(), obClassNamed("HXGlossaryEntryRep"));
    EXPECT_TRUE(obConformsToProtocol(info.get(), "RVDContainerInfo"));
}

TEST_F(HXGlossaryEntryInfoTest, HoldsTheBodysHolderSoAFlushedBodyIsReadAgain) {
    Ref<HXGlossaryEntryInfo> info = infoFor("/whole.xhtml");
    // Kept until the end of the test, so the body read later cannot get the same address and the
    // comparison below is reliable.
    Ref<HXModelGlossaryEntryBody> before = info->body();
    info->flushable()->unload();
    // One read so far: making the info read the body for the restyling, and the call above got the
    // held one.
    EXPECT_EQ(reader.reads(), 1);
    Ref<HXModelGlossaryEntryBody> after = info->body();
    EXPECT_NE(after, before);
    // The unload alone reads nothing; the second read comes from asking for the body again.
    EXPECT_EQ(reader.reads(), 2);
    EXPECT_EQ(info->bodyStorage()->string(), "A rigid layer.");
}
