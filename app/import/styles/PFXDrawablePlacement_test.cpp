/*
 * Checks drawable placement at two levels. The table tests call the static parsers directly: the
 * exterior wrap list, the transform applied to bounds, the view box mapping and the CSS bounds,
 * with rows for malformed or non-finite input. The later tests read small XML documents through
 * `DrawableDocument`, whose dictionary ties element names to readers, and then look at the text
 * storage for attachment characters. `TwoImages` drives a placement by hand there: it makes it at
 * the element's start, sets a result at the end, and only then lets the placement finish.
 */
#include "app/import/styles/PFXDrawablePlacement.h"

#include "app/import/reader/PFXBlock.h"
#include "app/import/reader/PFXBody.h"
#include "app/import/reader/PFXCharacterRun.h"
#include "app/import/reader/PFXHtmlTesting.h"
#include "app/import/styles/PFXDrawablePlacementVendor.h"
#include "app/import/styles/PFXStyleUtilities.h"
#include "app/import/textbook/PFQWPlacementTesting.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDGroupInfo.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"
#include "platform/frameworks/rvreading/storage/RVWPDrawableAttachment.h"

#include "app/import/styles/PFXResultArray.h"
#include "platform/frameworks/rvreading/infos/RVDGroupInfo.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using U = PFXStyleUtilities;
using Wrap = RVDExteriorTextWrap;

// The text is stored as it stands and the kind says how to read it: "5" is a length with `kPT` and
// a bare number with `kNumber`.
Ref<PFSPair> pair(int64_t kind, const char* text) { return PFSPair::pairWithType_value(kind, OBValue(text)); }

// A full value has six parts in a fixed order: type, fit, direction, margin, threshold, HTML flag.
// The rows break one part at a time, and a single bad part must cost the whole value: "half" as
// the threshold also drops the valid `largest`, `contour`, `both` and 5pt, leaving zeros.
// `disabled` gives those zeros too, whether or not more values follow it.
TEST(PFXDrawablePlacement, ExteriorWrapValuesTable) {
    struct Case {
        const char* name;
        PFSValueList values;
        int32_t type, fit, direction;
        double margin;
        // The flag may be written as an identifier or a number: `true` sets it, while `false` and
        // 0 clear it. A quoted string is malformed, not false, so that row loses its margin of 5
        // as well.
        bool html;
    };
    const auto ident = [](const char* text) { return pair(U::kIdent, text); };
    const Case cases[] = {
        {"largest contour both",
         {ident("largest"), ident("contour"), ident("both"), pair(U::kPT, "5"), pair(U::kNumber, "0.5"), ident("true")},
         Wrap::RVDWrapTypeLargest, Wrap::RVDWrapFitContour, Wrap::RVDWrapDirectionBoth, 5, true},
        {"directional rectangular left, no HTML wrap",
         {ident("directional"), ident("rectangular"), ident("left"), pair(U::kPT, "2"), pair(U::kNumber, "0"),
          pair(U::kNumber, "0")},
         Wrap::RVDWrapTypeAround, Wrap::RVDWrapFitBoundingBox, Wrap::RVDWrapDirectionLeft, 2, false},
        {"neither right",
         {ident("neither"), ident("rectangular"), ident("right"), pair(U::kPT, "0"), pair(U::kNumber, "1"), ident("false")},
         Wrap::RVDWrapTypeTopAndBottom, Wrap::RVDWrapFitBoundingBox, Wrap::RVDWrapDirectionRight, 0, false},
        {"disabled alone", {ident("disabled")}, 0, 0, 0, 0, false},
        {"disabled with more", {ident("disabled"), ident("both")}, 0, 0, 0, 0, false},
        {"five values", {ident("largest"), ident("contour"), ident("both"), pair(U::kPT, "5"), pair(U::kNumber, "0.5")},
         0, 0, 0, 0, false},
        {"an unknown type",
         {ident("sideways"), ident("contour"), ident("both"), pair(U::kPT, "5"), pair(U::kNumber, "0.5"), ident("true")},
         0, 0, 0, 0, false},
        {"a threshold that is no number",
         {ident("largest"), ident("contour"), ident("both"), pair(U::kPT, "5"), ident("half"), ident("true")}, 0, 0, 0,
         0, false},
        {"a flag that is a string",
         {ident("largest"), ident("contour"), ident("both"), pair(U::kPT, "5"), pair(U::kNumber, "0.5"),
          pair(U::kString, "yes")},
         0, 0, 0, 0, false},
        {"empty", {}, 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        // None of these rows needs a reader state, so null is passed; the margins are plain point
        // lengths.
        Ref<Wrap> wrap = PFXDrawablePlacement::exteriorTextWrapWithCssValue_readerState(&c.values, nullptr);
        ASSERT_TRUE(wrap) << c.name;
        EXPECT_EQ(wrap->type(), c.type) << c.name;
        EXPECT_EQ(wrap->fitType(), c.fit) << c.name;
        EXPECT_EQ(wrap->direction(), c.direction) << c.name;
        EXPECT_DOUBLE_EQ(wrap->margin(), c.margin) << c.name;
        EXPECT_EQ(wrap->isHTMLWrap(), c.html) << c.name;
    }
    // A null list is accepted and gives the default wrap, just as the empty list in the table
    // does.
    EXPECT_EQ(PFXDrawablePlacement::exteriorTextWrapWithCssValue_readerState(nullptr, nullptr),
              PFXDrawablePlacement::defaultExteriorTextWrap());
}

// The geometry keeps an unrotated size and a position, so the rows compare centres, which a turn
// moves in a simple way. Bounds of 100 by 50 at the origin have their centre at (50, 25); a
// quarter turn takes it to (-25, 50) while the size stays 100 by 50. The scale row takes the
// centre (5, 5) to (10, 15) and the size to 20 by 30.
TEST(PFXDrawablePlacement, AffineGeometryTable) {
    const double pi = std::acos(-1.0);
    struct Case {
        const char* name;
        GFAffineTransform transform;
        GFRect bounds;
        double width, height, centreX, centreY;
    };
    // In the row that is not invertible the determinant is 0. Its move of (5, 5) must be dropped
    // along with the rest: the centre stays at (5, 5), where applying the matrix would put its x
    // at 10.
    const Case cases[] = {
        {"identity", GFAffineTransformIdentity, {{10, 20}, {100, 50}}, 100, 50, 60, 45},
        {"a quarter turn keeps the size about the rotated centre", GFAffineTransformMakeRotation(GFFloat(pi / 2)),
         {{0, 0}, {100, 50}}, 100, 50, -25, 50},
        {"a scale", GFAffineTransformMakeScale(2, 3), {{0, 0}, {10, 10}}, 20, 30, 10, 15},
        {"not invertible is the identity", GFAffineTransformMake(1, 0, 0, 0, 5, 5), {{0, 0}, {10, 10}}, 10, 10, 5, 5},
        {"not finite is the identity", GFAffineTransformMake(NAN, 0, 0, 1, 0, 0), {{0, 0}, {10, 10}}, 10, 10, 5, 5},
        {"an infinite move is the identity", GFAffineTransformMake(1, 0, 0, 1, INFINITY, 0), {{0, 0}, {4, 2}}, 4, 2, 2,
         1},
    };
    for (const Case& c : cases) {
        Ref<RVDInfoGeometry> g = PFXDrawablePlacement::affineGeometryWithAffineTransform_appliedToBounds(c.transform, c.bounds);
        EXPECT_NEAR(g->size().width, c.width, 1e-3) << c.name;
        EXPECT_NEAR(g->size().height, c.height, 1e-3) << c.name;
        // The centre is rebuilt as position plus half the size. The tolerance is needed because
        // the cosine of a rounded quarter turn is not exactly 0.
        EXPECT_NEAR(g->position().x + g->size().width / 2, c.centreX, 1e-3) << c.name;
        EXPECT_NEAR(g->position().y + g->size().height / 2, c.centreY, 1e-3) << c.name;
    }
}

// Each row follows one point through the mapping. For the moved view box the scale is 1 and the
// centres are (200, 100) and (110, 60), so everything shifts by (-90, -40) and the corner (100,
// 50) lands on (10, 10). Rows expecting the identity send (7, 9) to itself, which a collapsed or
// non-finite transform could not do.
TEST(PFXDrawablePlacement, ViewBoxOntoBoundsTable) {
    struct Case {
        const char* name;
        GFRect viewBox, bounds;
        GFPoint in, out;
    };
    const Case cases[] = {
        {"scaled by 2 about the centres", {{0, 0}, {200, 100}}, {{0, 0}, {400, 200}}, {200, 100}, {400, 200}},
        {"a moved view box", {{100, 50}, {200, 100}}, {{10, 10}, {200, 100}}, {100, 50}, {10, 10}},
        {"zero width is the identity", {{0, 0}, {0, 100}}, {{0, 0}, {400, 200}}, {7, 9}, {7, 9}},
        {"not finite is the identity", {{0, 0}, {INFINITY, 100}}, {{0, 0}, {400, 200}}, {7, 9}, {7, 9}},
        {"zero-size bounds cannot be undone: the identity", {{0, 0}, {10, 10}}, {{0, 0}, {0, 0}}, {7, 9}, {7, 9}},
    };
    for (const Case& c : cases) {
        const GFPoint p = GFPointApplyAffineTransform(
            c.in, PFXDrawablePlacement::transformFromViewBox_toBounds(c.viewBox, c.bounds));
        EXPECT_NEAR(p.x, c.out.x, 1e-3) << c.name;
        EXPECT_NEAR(p.y, c.out.y, 1e-3) << c.name;
    }
}

// Lengths come out in points whatever their unit, so 1in gives a width of 72. `top` and `height`
// are left out of the set on purpose to show that they read as 0, and a null set reads as 0 too.
TEST(PFXDrawablePlacement, BoundsFromCssAndAttributes) {
    Ref<PFSPropertySet> set = PFSPropertySet::make();
    set->addPropertyValue_forProperty(std::make_shared<PFSValueList>(PFSValueList{pair(U::kPT, "10")}), "left");
    set->addPropertyValue_forProperty(std::make_shared<PFSValueList>(PFSValueList{pair(U::kIN, "1")}), "width");
    const GFRect css = PFXDrawablePlacement::boundsWithProperties_readerState(set.get(), nullptr);
    EXPECT_EQ(css.origin.x, 10);
    EXPECT_EQ(css.origin.y, 0);
    EXPECT_EQ(css.size.width, 72);
    EXPECT_EQ(css.size.height, 0);
    EXPECT_EQ(PFXDrawablePlacement::boundsWithProperties_readerState(nullptr, nullptr).size.width, 0);
}

// A reader whose element gives two images at once, as an array result.
class TwoImages : public PFXElementReader, public PFXDrawablePlacementVendor {
public:
    static Ref<TwoImages> make() { return adopt(new TwoImages()); }
    PFXDrawablePlacement* placement() const override { return _placement.get(); }
    // The placement is made here, not in the constructor, because its class comes from the reader
    // state. It keeps a plain pointer back to this reader, which holds the only reference shown to
    // it. The placement's own answer is returned, so it decides how the element goes on.
    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override {
        auto* html = dynamic_cast<PFXHtmlReaderState*>(state);
        _placement = PFXDrawablePlacement::makeWithClass_drawable(html->drawablePlacementClass(), this);
        return _placement->mapStartElementWithState(state);
    }
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override {
        auto* html = dynamic_cast<PFXHtmlReaderState*>(state);
        // Both images are 10 by 10, at x = 0 and x = 30, which leaves a gap of 20 between them.
        // The fitted width of 40 that the group test expects comes from these numbers.
        auto image = [&](GFFloat x) {
            return Ref<OBObject>(RVDImageInfo::makeWithContext_geometry_imageData(
                html->rvpContext(), RVDInfoGeometry::makeWithPosition_size_angle({x, 0}, {10, 10}), nullptr));
        };
        // The result has to be in the media state before the placement ends the element, since the
        // placement takes the infos to insert from there.
        html->currentHtmlStackEntry()->currentEntryMediaState()->setResult(PFXResultArray::make({image(0), image(30)}));
        _placement->mapEndElementWithState(state);
    }

private:
    Ref<PFXDrawablePlacement> _placement;
};

class DrawableDocument : public PFXXmlDocument {
public:
    // Names are matched together with the namespace "urn:t", so the test documents must declare it
    // on their root. `doc` has no entry of its own; the tests rely on the `body` inside it being
    // read all the same.
    DrawableDocument() {
        _readers = PFXElementReaderDictionary::makeWithFallThroughAllowed(true);
        _readers->addEntryWithElementName("body", "urn:t", &pfxReaderClass<PFXBody>);
        _readers->addEntryWithElementName("p", "urn:t", &pfxReaderClass<PFXBlock>);
        _readers->addEntryWithElementName("img", "urn:t", &pfxReaderClass<pfqwtest::StandInImage>);
        _readers->addEntryWithElementName("pair", "urn:t", &pfxReaderClass<TwoImages>);
    }
    // The document owns the dictionary and hands out a plain pointer, so it has to outlive the
    // read.
    PFXElementReaderDictionary* elementReaders() const override { return _readers.get(); }
    PFXTextReaderClass textReaderClass() const override { return &PFXCharacterRun::readTextFromStream; }

private:
    Ref<PFXElementReaderDictionary> _readers;
};

// The first image stands inside a paragraph and takes up one character there. The second names a
// placeholder that does not exist, so it must leave the text alone.
TEST(PFXDrawablePlacement, InlineDrawablesBecomeAttachmentCharacters) {
    pfxtest::HtmlRead read("<doc xmlns=\"urn:t\"><body><p>ab<img width=\"20\" height=\"10\"/>c</p>"
                           "<img data-attachment-ref=\"nowhere\"/></body></doc>");
    DrawableDocument document;
    ASSERT_TRUE(document.readWithState(read.state.get()));
    // The three escaped bytes are U+FFFC, the object replacement character, in UTF-8. The literal
    // is split before "c" because a hex escape takes in every hex digit that follows, and "c" is
    // one.
    EXPECT_EQ(read.text(), "ab\xEF\xBF\xBC" "c");
    // Indexes count characters, not bytes: "a" and "b" are 0 and 1, so the attachment is at 2. The
    // reference is held in a local so that the cast pointer below stays valid.
    Ref<RVWPAttachment> attachment = read.storage->attachmentAtCharIndex(2);
    auto* drawable = dynamic_cast<RVWPDrawableAttachment*>(attachment.get());
    ASSERT_TRUE(drawable);
    EXPECT_TRUE(dynamic_cast<RVDImageInfo*>(drawable->drawable().get()));
    // By reference to a placeholder no one made: attached nowhere, no character.
    EXPECT_EQ(read.storage->length(), 4u);
}

// Several infos of one inline element go in as one group fitted to them, each with the placement's wrap.
TEST(PFXDrawablePlacement, SeveralResultsInlineBecomeOneGroup) {
    pfxtest::HtmlRead read("<doc xmlns=\"urn:t\"><body><p>a<pair/>b</p></body></doc>");
    DrawableDocument document;
    ASSERT_TRUE(document.readWithState(read.state.get()));
    // Two infos give only one attachment character, so the group must have been formed before the
    // insertion. The literal is split again because "b" is a hex digit too.
    EXPECT_EQ(read.text(), "a\xEF\xBF\xBC" "b");
    auto* attachment = dynamic_cast<RVWPDrawableAttachment*>(read.storage->attachmentAtCharIndex(1).get());
    auto* group = attachment ? dynamic_cast<RVDGroupInfo*>(attachment->drawable().get()) : nullptr;
    ASSERT_TRUE(group);
    EXPECT_EQ(group->childCount(), 2u);
    // The images span x = 0 to 10 and x = 30 to 40, so their union is 40 wide; the gap counts, and
    // adding up the widths would give only 20.
    EXPECT_EQ(group->geometry()->size().width, 40) << "fitted to both";
    for (const Ref<OBObject>& child : group->childInfos())
        EXPECT_TRUE(dynamic_cast<RVDDrawableInfo*>(child.get())->exteriorTextWrap()) << "each takes the wrap";
}

}  // namespace
