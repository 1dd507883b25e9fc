#include "RVDTilingHostingLayer.h"

#include "platform/core/OBRegistry.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A layer that fills its bounds with one colour through its delegate, counting its drawings.
class TFiller : public OBObject {
public:
    void drawLayer_inContext(UXLayer* layer, GFContext* context) {
        ++draws;
        context->setFillColorRGBA(0, 0, 1, 1);
        context->fillRect(layer->bounds());
    }
    int draws = 0;
};

void registerFiller() {
    static bool once = [] {
        OBRegistry::shared().def<TFiller, OBObject>("TFiller").exposed("drawLayer:inContext:", &TFiller::drawLayer_inContext);
        return true;
    }();
    (void)once;
}

Ref<UXLayer> filled(TFiller* filler, GFRect bounds, GFPoint position, GFAffineTransform transform = GFAffineTransformIdentity) {
    Ref<UXLayer> l = RVDNoDefaultImplicitActionLayer::make();
    l->setAnchorPoint({0, 0});
    l->setBounds(bounds);
    l->setPosition(position);
    l->setAffineTransform(transform);
    l->setDelegate(filler);
    return l;
}

Ref<GFImage> render(UXLayer* layer, GFSize size) {
    Ref<GFContext> context = GFContext::makeBitmap(size, 1, GFBitmapFormat::RGBA, true);
    layer->renderInContext(context.get());
    return context->makeImage();
}

}  // namespace

TEST(RVDTilingHostingLayer, HostedLayersDrawIntoSharedTilesWhereTheirFramesAre) {
    registerFiller();
    auto filler = make<TFiller>();
    Ref<RVDTilingHostingLayer> host = RVDTilingHostingLayer::make();
    // One square at (10, 10), one scaled by 2 and moved to (600, 20): the tiles cover both, 512 a side.
    host->setTiledLayers({filled(filler.get(), {{0, 0}, {20, 20}}, {10, 10}),
                          filled(filler.get(), {{0, 0}, {10, 10}}, {600, 20}, GFAffineTransformMakeScale(2, 2))});
    EXPECT_EQ(host->tileCount(), 2u);
    Ref<GFImage> image = render(host.get(), {700, 100});
    EXPECT_EQ(image->pixelAt(20, 20).blue, 255);
    EXPECT_EQ(image->pixelAt(615, 35).blue, 255);   // inside the scaled square (600..620)
    EXPECT_EQ(image->pixelAt(625, 35).alpha, 0);    // past it
    EXPECT_EQ(image->pixelAt(5, 5).alpha, 0);
    const int drawn = filler->draws;
    render(host.get(), {700, 100});
    EXPECT_EQ(filler->draws, drawn);  // kept tiles are not drawn again
    host->setNeedsDisplayInTiledRect({{10, 10}, {1, 1}});
    render(host.get(), {700, 100});
    EXPECT_EQ(filler->draws, drawn + 1);  // only the tile under the rect, which holds one layer

    // While drawing is held off a marked tile keeps its picture, and is drawn once let go.
    bool canDraw = false;
    host->setCanDrawTiles([&] { return canDraw; });
    host->setNeedsDisplayInTiledRect({{10, 10}, {1, 1}});
    EXPECT_EQ(render(host.get(), {700, 100})->pixelAt(20, 20).blue, 255);
    EXPECT_EQ(filler->draws, drawn + 1);
    canDraw = true;
    host->displayDeferredTiles();
    render(host.get(), {700, 100});
    EXPECT_EQ(filler->draws, drawn + 2);
}

TEST(RVDTilingHostingLayer, AHugeOrAbsurdAreaMakesBoundedTiles) {
    registerFiller();
    auto filler = make<TFiller>();
    Ref<RVDTilingHostingLayer> host = RVDTilingHostingLayer::make();
    host->setTiledLayers({filled(filler.get(), {{0, 0}, {1e9, 1e9}}, {0, 0})});
    EXPECT_LE(host->tileCount(), RVDTilingHostingLayer::kMaxTiles);
    EXPECT_GT(host->tileCount(), 0u);
    host->setTiledLayers({filled(filler.get(), {{0, 0}, {NAN, 10}}, {0, 0})});
    EXPECT_LE(host->tileCount(), RVDTilingHostingLayer::kMaxTiles);
    host->setTiledLayers({});
    EXPECT_EQ(host->tileCount(), 0u);
}

TEST(RVDTilingHostingLayer, ATiledLayersBackgroundColourShowsUnderWhatItDraws) {
    Ref<RVDTilingHostingLayer> host = RVDTilingHostingLayer::make();
    // A layer drawing nothing, on a white background, and one drawing nothing without one.
    Ref<UXLayer> backed = filled(nullptr, {{0, 0}, {20, 20}}, {10, 10});
    backed->setBackgroundColor(GFColor::white());
    host->setTiledLayers({backed, filled(nullptr, {{0, 0}, {20, 20}}, {50, 10})});
    Ref<GFImage> image = render(host.get(), {100, 40});
    EXPECT_EQ(image->pixelAt(20, 20).red, 255);
    EXPECT_EQ(image->pixelAt(20, 20).alpha, 255);
    EXPECT_EQ(image->pixelAt(60, 20).alpha, 0);
    EXPECT_EQ(image->pixelAt(5, 5).alpha, 0) << "outside its bounds";
}
