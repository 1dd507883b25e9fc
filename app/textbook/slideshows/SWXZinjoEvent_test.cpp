/*
 * Checks rendering, hyperlinks and effect counting on events built from dictionaries, mostly in
 * code through small helpers. The fixture's render makes an event around a base layer and draws it
 * into showLayer, and root then hands back the resulting tree for inspection. The rendering tests
 * pass either no slide or one backed by a temporary folder, and need no session. The test with two
 * effects also pumps the run loop, because the end of an effect is reported on a later turn.
 */
#include "app/textbook/slideshows/SWXZinjoEvent.h"

#include "app/textbook/slideshows/SWXBundleFiles.h"
#include "app/textbook/slideshows/SWXZinjoEffect.h"
#include "app/textbook/slideshows/SWXZinjoShowTesting.h"
#include "app/textbook/slideshows/SWXZinjoSlide.h"
#include "app/textbook/slideshows/SWXZinjoTesting.h"
#include "platform/core/OBBoxing.h"
#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/draw/GFImage.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

namespace {

OBValue point(double x, double y) { return OBValue::dictionary({{"pointX", OBValue(x)}, {"pointY", OBValue(y)}}); }
OBValue rect(double x, double y, double w, double h) {
    return OBValue::dictionary({{"x", OBValue(x)}, {"y", OBValue(y)}, {"width", OBValue(w)}, {"height", OBValue(h)}});
}
OBValue numbers(std::initializer_list<double> values) {
    OBArray a;
    for (double v : values) a.push_back(OBValue(v));
    return OBValue(std::move(a));
}
// Null for the identifier or texture leaves the key out altogether, which is how a layer without
// one looks to the code under test.
OBValue layerObject(OBValue state, OBArray children = {}, OBValue objectID = {}, OBValue texture = {}) {
    OBDictionary d{{"initialState", std::move(state)}, {"layers", OBValue(std::move(children))}};
    if (!objectID.isNull()) d.set("objectID", objectID);
    if (!texture.isNull()) d.set("texture", texture);
    return OBValue(std::move(d));
}

class SWXZinjoEventTest : public UXToolkitTest {
protected:
    void SetUp() override {
        showLayer = UXLayer::make();
        // The stale layer makes clearing visible: if a render failed to remove it, there would be
        // two sublayers and root would answer null.
        showLayer->setSublayers({UXLayer::make()});  // what the last event left
    }
    Ref<SWXZinjoEvent> render(OBValue baseLayer, SWXZinjoSlide* slide = nullptr) {
        // The caller may drop the returned event, since showLayer keeps the tree alive; keep it to
        // ask for the table of layers.
        Ref<SWXZinjoEvent> e = SWXZinjoEvent::makeWithDictionary(OBValue::dictionary({{"baseLayer", std::move(baseLayer)}}));
        e->renderEventInLayer_forSlide(showLayer.get(), slide);
        return e;
    }
    // Null unless there is exactly one sublayer, so each ASSERT_TRUE(root()) checks both that a
    // tree was added and that nothing else was left.
    UXLayer* root() const { return showLayer->sublayers().size() == 1 ? showLayer->sublayers()[0].get() : nullptr; }

    Ref<UXLayer> showLayer;
};

}  // namespace

TEST_F(SWXZinjoEventTest, ALayersInitialStateSetsItsPropertiesAndMissingTransformsAreTheIdentity) {
    OBValue state = OBValue::dictionary({
        {"masksToBounds", OBValue(true)}, {"hidden", OBValue(true)}, {"zIndex", OBValue(3)},
        {"anchorPoint", point(0.25, 0.75)}, {"position", point(100, 50)}, {"width", OBValue(40)}, {"height", OBValue(20)},
        {"sublayerTransform", numbers({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -0.002, 5, 6, 7, 1})},
        {"affineTransform", numbers({2, 0, 0, 3, 10, 20})}, {"contentsRect", rect(0.5, 0, 0.5, 1)},
        {"opacity", OBValue(0.5)}, {"opacityMultiplier", OBValue(0.5)}});
    render(layerObject(state));
    ASSERT_TRUE(root());
    UXLayer* l = root();
    EXPECT_TRUE(l->masksToBounds());
    EXPECT_TRUE(l->isHidden());
    EXPECT_EQ(l->zPosition(), 3);
    EXPECT_EQ(l->anchorPoint().x, 0.25);
    EXPECT_EQ(l->position().y, 50);
    EXPECT_EQ(l->bounds().size.width, 40);
    EXPECT_EQ(l->bounds().origin.x, 0);
    // The twelfth number is m34 and the thirteenth m41, which pins the row by row order; read by
    // columns, they would land elsewhere. The comparison is in single precision because -0.002 has
    // no exact binary form.
    EXPECT_FLOAT_EQ(l->sublayerTransform().m34, -0.002f);
    EXPECT_EQ(l->sublayerTransform().m41, 5);
    EXPECT_TRUE(GFAffineTransformEqualToTransform(l->affineTransform(), GFAffineTransformMake(2, 0, 0, 3, 10, 20)));
    EXPECT_EQ(l->contentsRect().origin.x, 0.5);
    // 0.5 times 0.5: the multiplier scales the opacity and does not replace it.
    EXPECT_FLOAT_EQ(l->opacity(), 0.25f);
    EXPECT_FALSE(l->isDoubleSided());
    EXPECT_EQ(l->edgeAntialiasingMask(), 0u);
    EXPECT_EQ(showLayer->sublayers().size(), 1u) << "the last event's layers are gone";

    // Each row breaks the inputs in another way: one number too few (15 and 5), missing or of the
    // wrong type, then an empty array and one number too many (7). All must fall back to the
    // identity and the whole image.
    const struct { OBValue sublayer, affine, contents; } defaults[] = {
        {numbers({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0}), numbers({2, 0, 0, 2, 0}), OBValue()},
        {OBValue(), OBValue(), OBValue("whole")},
        {numbers({}), numbers({2, 0, 0, 2, 0, 0, 1}), OBValue()},
    };
    for (const auto& d : defaults) {
        // Rendering again into the same showLayer works because each render clears it first. The
        // failure messages print the row's input, as the loop alone would not tell which one
        // failed.
        render(layerObject(OBValue::dictionary({{"sublayerTransform", d.sublayer}, {"affineTransform", d.affine},
                                                {"contentsRect", d.contents}, {"opacity", OBValue(1)}})));
        ASSERT_TRUE(root());
        EXPECT_TRUE(UXTransform3DIsIdentity(root()->sublayerTransform())) << d.sublayer.description();
        EXPECT_TRUE(GFAffineTransformIsIdentity(root()->affineTransform())) << d.affine.description();
        EXPECT_EQ(root()->contentsRect().size.width, 1);
        EXPECT_EQ(root()->contentsRect().size.height, 1);
    }
}

TEST_F(SWXZinjoEventTest, NumbersThatAreNotFiniteReadAsZero) {
    SWXTestFolder folder;
    // Past single precision: the text parses, the float does not hold it.
    const std::string path = folder.write("event.json",
        R"({"baseLayer":{"initialState":{"position":{"pointX":1e300,"pointY":-1e39},"width":1e50,"height":"NaN",)"
        R"("opacity":1,"opacityMultiplier":1e300,"affineTransform":[1e300,0,0,1,0,0]}}})");
    // Parsed from a file rather than built in code, so the numbers pass through the JSON reader as
    // a real event's would. 1e300 and 1e50 are finite as doubles but beyond the largest float,
    // about 3.4e38.
    OBValue event = SWXJSONObjectAtPath(path);
    ASSERT_TRUE(event.isDictionary());
    Ref<SWXZinjoEvent> e = SWXZinjoEvent::makeWithDictionary(event);
    e->renderEventInLayer_forSlide(showLayer.get(), nullptr);
    ASSERT_TRUE(root());
    EXPECT_EQ(root()->position().x, 0);
    EXPECT_EQ(root()->position().y, 0);
    EXPECT_EQ(root()->bounds().size.width, 0);
    EXPECT_EQ(root()->bounds().size.height, 0);
    // The multiplier reads as zero before the product is taken, so 1 times 1e300 ends as 0 and not
    // as infinity.
    EXPECT_EQ(root()->opacity(), 0);
    // Only the entry that is out of range becomes zero; the array still has six entries, so it
    // does not fall back to the identity, whose a would be 1.
    EXPECT_EQ(root()->affineTransform().a, 0);
}

TEST_F(SWXZinjoEventTest, ALaterLayerOfTheSameIdentifierReplacesTheEarlierOneInItsParent) {
    OBValue plain = OBValue::dictionary({{"opacity", OBValue(1)}});
    OBArray group = {layerObject(plain, {}, OBValue(7)), layerObject(plain, {}, OBValue(8))};
    // The identifier is 7 in the group and 7.0 here; both become the key "7". The layers are made
    // in the order 1, 7, 8, 7.0, so the last one finds the first 7 already in its group and takes
    // it out.
    OBArray top = {layerObject(plain, group, OBValue(1)), layerObject(plain, {}, OBValue(7.0))};
    Ref<SWXZinjoEvent> e = render(layerObject(plain, top));
    ASSERT_TRUE(root());
    ASSERT_EQ(root()->sublayers().size(), 2u);
    UXLayer* groupLayer = root()->sublayers()[0].get();
    EXPECT_EQ(groupLayer->name(), "1");
    ASSERT_EQ(groupLayer->sublayers().size(), 1u) << "the earlier 7 left its group";
    EXPECT_EQ(groupLayer->sublayers()[0]->name(), "8");
    // The later layer stands under its own parent, not in the place of the one it replaced.
    EXPECT_EQ(root()->sublayers()[1]->name(), "7");
    EXPECT_EQ(e->swappableLayers()->layerForObjectID("7"), root()->sublayers()[1].get());
    // The keys are 1, 7 and 8: the two sevens share an entry, and the root has no identifier and
    // so is not in the table.
    EXPECT_EQ(e->swappableLayers()->count(), 3u);
}

TEST_F(SWXZinjoEventTest, DeepTreesAreBuiltWithoutRecursionUpToTheBound) {
    OBValue layer = layerObject(OBValue::dictionary({}));
    // Wrapping 400 times gives 401 levels with the innermost, well past the bound of 256.
    for (int i = 0; i < 400; ++i) layer = layerObject(OBValue::dictionary({}), {layer});
    render(layer);
    size_t depth = 0;
    // Following the first child is enough, as no layer here has more than one. The root counts as
    // 1, as it does in the builder.
    for (UXLayer* l = root(); l; l = l->sublayers().empty() ? nullptr : l->sublayers()[0].get()) ++depth;
    EXPECT_EQ(depth, SWXZinjoEvent::maximumLayerDepth);
}

TEST_F(SWXZinjoEventTest, TexturedLayersShowTheSlidesImageAndAreNamedByIt) {
    SWXTestFolder folder;
    folder.writePDF("art.pdf", {{64, 32, 1, 0, 0}});
    // Held for the whole test, since the render takes a plain pointer to it.
    Ref<SWXZinjoSlide> slide = SWXZinjoSlide::makeWithSlideDictionary_slideTag_baseResourcePath(
        OBValue::dictionary({{"assets", OBValue::dictionary({{"title", OBValue::dictionary({{"url", OBValue("art.pdf")}})},
                                                             {"stolen", OBValue::dictionary({{"url", OBValue("../x.pdf")}})}})}}),
        "s1", folder.path());
    OBValue plain = OBValue::dictionary({{"opacity", OBValue(1)}});
    render(layerObject(plain, {layerObject(plain, {}, {}, OBValue("title")), layerObject(plain, {}, {}, OBValue("stolen")),
                               layerObject(plain, {}, OBValue(12), OBValue("title"))}),
           slide.get());
    ASSERT_TRUE(root());
    // The layer whose texture gives no image is still made; it merely has no contents.
    ASSERT_EQ(root()->sublayers().size(), 3u);
    Ref<GFImage> image = obCast<GFImage>(root()->sublayers()[0]->contents());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 64u);
    EXPECT_EQ(root()->sublayers()[0]->name(), "title");
    EXPECT_FALSE(root()->sublayers()[1]->contents()) << "a hostile asset path draws nothing";
    // This layer has both a texture and an identifier, and the identifier names it.
    EXPECT_EQ(root()->sublayers()[2]->name(), "12");
    // Compared by address: two layers with the same texture share one image object.
    EXPECT_EQ(root()->sublayers()[2]->contents().get(), image.get());
}

TEST_F(SWXZinjoEventTest, HyperlinksAnswerTheLastAreaHoldingThePoint) {
    OBValue links = OBValue::array({
        OBValue::dictionary({{"targetRectangle", rect(0, 0, 100, 100)}, {"url", OBValue("?slide=next")}}),
        OBValue::dictionary({{"targetRectangle", rect(50, 50, 100, 100)}, {"url", OBValue("https://example.org/")}}),
        OBValue::dictionary({{"url", OBValue("?slide=previous")}}),
    });
    Ref<SWXZinjoEvent> e = SWXZinjoEvent::makeWithDictionary(OBValue::dictionary({{"hyperlinks", links}}));
    // The areas span 0 to 100 and 50 to 150 both ways. (75, 75) lies in both, so the later link
    // answers; (140, 140) lies in the second alone. (0, 0) shows that the origin's edge belongs to
    // the area, and that the third link, searched first, does not claim it with its zero
    // rectangle.
    const struct { GFPoint at; const char* url; } cases[] = {
        {{10, 10}, "?slide=next"}, {{75, 75}, "https://example.org/"}, {{140, 140}, "https://example.org/"},
        {{0, 0}, "?slide=next"}, {{300, 10}, ""}};
    for (const auto& c : cases) EXPECT_EQ(e->hyperlinkAtLocation(c.at), c.url) << c.at.x << "," << c.at.y;
    OBValue rects = e->hyperlinksRectArray();
    ASSERT_EQ(rects.array().size(), 3u);
    EXPECT_EQ(rects[1].structAs<GFRect>().origin.x, 50);
    // The link without a rectangle keeps its place in the list, so the indexes still match the
    // hyperlinks.
    EXPECT_EQ(rects[2].structAs<GFRect>().size.width, 0);
    EXPECT_TRUE(SWXZinjoEvent::makeWithDictionary(OBValue())->hyperlinksRectArray().array().empty());
}

TEST_F(SWXZinjoEventTest, AnEventWithoutEffectsEndsAtOnceAndCountsNothing) {
    Ref<SWXZinjoEvent> e = SWXZinjoEvent::makeWithDictionary(OBValue::dictionary({{"automaticPlay", OBValue(true)}}));
    EXPECT_TRUE(e->isAutomatic());
    int ended = 0;
    e->setAnimationEndHandler([&] { ++ended; });
    // A null session will do, as the call returns before using it when there are no effects.
    e->animateWithSession(nullptr);
    // Nothing is pumped before this check: without effects the handler runs inside the call
    // itself.
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(e->isAnimating());
    EXPECT_FALSE(e->containsMovie());
    EXPECT_FALSE(e->isMoviePlaying());
    // A stray end past zero still reports (the count never goes below zero).
    e->p_AnimationEnded();
    EXPECT_EQ(ended, 2);
    EXPECT_FALSE(SWXZinjoEvent::makeWithDictionary(OBValue::dictionary({}))->isAutomatic());
}

TEST_F(SWXZinjoEventTest, AnEventWithTwoEffectsReportsItsEndOnceAfterTheLaterOnALaterTurn) {
    OBValue effects = OBValue::array({
        swxtest::fadeEffect("1", 1),
        OBValue::dictionary({{"name", OBValue("none")}, {"type", OBValue("transition")}}),
        swxtest::fadeEffect("2", 2),
    });
    Ref<SWXZinjoEvent> e = SWXZinjoEvent::makeWithDictionary(OBValue::dictionary({{"effects", effects}}));
    // This makes the effects, and the later calls use the same ones, so the loop below looks at
    // those that were animated.
    ASSERT_EQ(e->p_effectsArray().size(), 2u) << "a transition named none is no effect";
    EXPECT_FALSE(e->containsMovie());

    int ended = 0;
    e->setAnimationEndHandler([&] { ++ended; });
    e->animateWithSession(nullptr);
    EXPECT_TRUE(e->isAnimating());
    for (const auto& effect : e->p_effectsArray()) {
        ASSERT_TRUE(effect->layer()) << "each effect's layer goes into the event's table";
        EXPECT_EQ(e->swappableLayers()->layerForObjectID(effect->objectID()), effect->layer());
    }
    OBTestPump::runFor(1.5);
    // The first end has taken the count from 2 to 1, which returns without calling the handler.
    EXPECT_EQ(ended, 0) << "the first effect's end alone ends nothing";
    EXPECT_TRUE(e->isAnimating());
    OBTestPump::runFor(1);
    EXPECT_EQ(ended, 1) << "reported once the later effect has ended";
    EXPECT_FALSE(e->isAnimating());
    // Running on past both effects would bring out a second report, if one were still waiting.
    OBTestPump::runFor(2);
    EXPECT_EQ(ended, 1);

    // The table is replaced by an empty one, so ask the event for it again rather than keep the
    // earlier pointer.
    e->tearDown();
    EXPECT_EQ(e->swappableLayers()->count(), 0u) << "a teardown drops the effects' layers";
}
