/*
 * Drives the player factory end to end: a show is written to a temporary folder, opened as a
 * bundle, turned into a document by the document factory and given to the player factory. The
 * tests then step the player through its interface and read the result from the names of the show
 * layer's sublayers. Animations run on the test pump, so each wait is a little longer than the
 * animation it covers.
 */
#include "app/textbook/slideshows/SWXPlayer.h"

#include "app/textbook/slideshows/CASWXPlayerController.h"
#include "app/textbook/slideshows/CASWXSession.h"
#include "app/textbook/slideshows/SWXDocumentFactory.h"
#include "app/textbook/slideshows/SWXPlayerControllerDelegateProtocol.h"
#include "app/textbook/slideshows/SWXPlayerControllerProtocol.h"
#include "app/textbook/slideshows/SWXZinjoDocument.h"
#include "app/textbook/slideshows/SWXZinjoTesting.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

namespace {

OBValue rect(double x, double y, double w, double h) {
    return OBValue::dictionary({{"x", OBValue(x)}, {"y", OBValue(y)}, {"width", OBValue(w)}, {"height", OBValue(h)}});
}

// One object faded in over the seconds; the first event links to a page outside the show.
OBValue legacyEvent(const std::string& texture, double seconds, bool withLink = false) {
    // The fade runs from opacity 0 to 1 over the whole of the event, and the same seconds go into
    // the enclosing animation, so one number sets how long a step takes.
    OBValue fade = OBValue::dictionary({{"texture", OBValue(texture)}, {"action", OBValue("opacity")},
                                        {"duration", OBValue(seconds)},
                                        {"from", OBValue::dictionary({{"scalar", OBValue(0.0)}})},
                                        {"to", OBValue::dictionary({{"scalar", OBValue(1.0)}})}});
    OBValue animation = OBValue::dictionary({{"effect", OBValue("fade")}, {"beginTime", OBValue(0.0)},
                                             {"duration", OBValue(seconds)}, {"textures", OBValue::array({OBValue(texture)})},
                                             {"actions", OBValue::array({fade})}});
    // The hyperlinks key is present in either case; without a link it holds an empty array.
    OBArray links;
    if (withLink) links.push_back(OBValue::dictionary({{"targetRectangle", rect(0, 0, 100, 100)}, {"url", OBValue("https://example.org/page")}}));
    return OBValue::dictionary({{"eventInitialStates", OBValue::array({OBValue::dictionary({{"texture", OBValue(texture)}, {"opacity", OBValue(1.0)}})})},
                                {"eventAnimations", OBValue::array({animation})},
                                {"hyperlinks", OBValue(std::move(links))}});
}

// There are two navigator entries but three timelines. The first two are stops the transport
// control counts, while "end" is what stays on screen after the second step, which is why the test
// expects a count of 2 and yet sees three textures.
OBValue legacyShow() {
    return OBValue::dictionary({
        {"slideCount", OBValue(2)}, {"pageCount", OBValue(2)},
        {"slideWidth", OBValue(1024)}, {"slideHeight", OBValue(768)},
        {"navigatorEvents", OBValue::array({OBValue::dictionary({{"eventIndex", OBValue(0)}}),
                                            OBValue::dictionary({{"eventIndex", OBValue(1)}})})},
        {"eventTimelines", OBValue::array({legacyEvent("title", 1, true), legacyEvent("body", 0.5), legacyEvent("end", 1)})},
    });
}

// Records what the player sends through the runtime and answers that the link was followed, which
// lets the touch count as taken. The player pointers are raw and serve for comparing identity;
// they keep nothing alive.
class TLinkDelegate : public OBObject {
public:
    bool handle(OBObject* player, const Ref<OBURL>& url) {
        players.push_back(player);
        if (url) urls.push_back(url->absoluteString());
        return true;
    }
    std::vector<OBObject*> players;
    std::vector<std::string> urls;
};

// Gives each test a fresh folder and a 1024 by 768 layer, the same size as the legacy show, so
// touch points and link rectangles need no scaling between them.
class SWXPlayerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // SetUp runs before each test, but the registry is shared by the process. The static
        // initializer makes the registration happen once.
        static const bool registered = [] {
            OBRegistry::shared().def<TLinkDelegate, OBObject>("TSWXPlayerLinkDelegate")
                .adopts(SWXPlayerControllerDelegateProtocolName)
                .exposed(SWXPlayerHandleURLSelector, &TLinkDelegate::handle);
            return true;
        }();
        (void)registered;
        layer = UXLayer::make();
        layer->setBounds({{0, 0}, {1024, 768}});
    }
    // Names of the direct sublayers in layer order. The legacy player's layers carry their texture
    // names, so this tells which event is on screen.
    std::vector<std::string> shown() const {
        std::vector<std::string> names;
        for (const auto& l : layer->sublayers()) names.push_back(l->name());
        return names;
    }
    SWXTestFolder folder;
    Ref<UXLayer> layer;
};

}  // namespace

// Walks one legacy show through its whole life: made, prepared, played, touched, stepped to its
// end, ended and torn down. The order matters, as each check reads the state left by the step
// before it.
TEST_F(SWXPlayerTest, ALegacyBundlePlaysOnTheLegacyPlayerThroughBothFactories) {
    folder.writeJSON("show/swx.json", legacyShow());
    Ref<OBBundle> bundle = OBBundle::bundleWithPath(folder.path() + "/show");
    Ref<OBObject> document = SWXDocumentFactory::createDocumentWithSWXBundle(bundle.get());
    Ref<OBObject> made = SWXPlayer::createPlayerWithSWXDocument_bundle_layer(document.get(), bundle.get(), layer.get());
    Ref<CASWXPlayerController> legacy = obCast<CASWXPlayerController>(made);
    ASSERT_TRUE(legacy);
    SWXPlayerControllerProtocol* player = SWXPlayer::playerController(made.get());
    ASSERT_TRUE(player);
    EXPECT_TRUE(player->allowsShowToEndInternally());
    EXPECT_TRUE(player->playsAutomaticEvents());
    // The runtime's view of the class is checked apart from the C++ cast above, since callers that
    // go by selector depend on the registered protocol.
    EXPECT_TRUE(made->obClass()->conformsTo(OBRegistry::shared().protocolNamed(SWXPlayerControllerProtocolName)));

    // The player holds its delegate weakly, so this local reference is what keeps it alive until
    // the end of the test.
    Ref<TLinkDelegate> delegate = adopt(new TLinkDelegate());
    player->setSwxPlayerControllerDelegate(delegate.get());
    player->prepareWithEndShowHandler(nullptr);
    // Preparing alone already puts the first event on the layer, before the show is played.
    EXPECT_EQ(shown(), std::vector<std::string>{"title"});
    EXPECT_EQ(player->transportControlSlaveCount(), 2u);
    player->playPreparedShow();
    EXPECT_TRUE(player->isPlaying());

    // The link covers 0 to 100 on both axes, so (10, 10) hits it and (500, 500) below misses. A
    // miss answers false, leaving the touch to the caller.
    EXPECT_TRUE(player->handleTouchAtLocation({10, 10}));
    ASSERT_EQ(delegate->urls, std::vector<std::string>{"https://example.org/page"});
    EXPECT_EQ(delegate->players.front(), made.get());
    EXPECT_FALSE(player->handleTouchAtLocation({500, 500}));

    player->gotoNextEvent();
    EXPECT_TRUE(player->isAnimating());
    // The first event fades for 1 second; 1.1 seconds lets it finish and the next event's texture
    // take its place.
    OBTestPump::runFor(1.1);
    EXPECT_EQ(shown(), std::vector<std::string>{"body"});
    EXPECT_EQ(player->transportControlSlaveIndex(), 1u);
    player->gotoNextEvent();
    // The second event lasts 0.5 seconds, so 0.6 is enough to reach the closing state.
    OBTestPump::runFor(0.6);
    EXPECT_EQ(shown(), std::vector<std::string>{"end"});
    EXPECT_FALSE(player->transportControlSlaveCanGotoNext());
    // Ending the show marks it as stopping; the layer is checked for being empty after the
    // teardown that follows.
    player->endshow();
    EXPECT_TRUE(player->isTransitioningToStop());
    player->tearDownShow();
    EXPECT_TRUE(layer->sublayers().empty());
}

// Covers the inputs that give no player, and the case where flag and class of the document
// disagree.
TEST_F(SWXPlayerTest, NoBundleNoPlayerAndADocumentOfTheOtherFormatReachesThePlayerAsNone) {
    folder.writeJSON("show/swx.json", legacyShow());
    Ref<OBBundle> bundle = OBBundle::bundleWithPath(folder.path() + "/show");
    Ref<OBObject> legacyDocument = SWXDocumentFactory::createDocumentWithSWXBundle(bundle.get());
    EXPECT_FALSE(SWXPlayer::createPlayerWithSWXDocument_bundle_layer(legacyDocument.get(), nullptr, layer.get()));

    // A newer document marked legacy: the legacy player gets no document and shows nothing.
    Ref<SWXZinjoDocument> newer = SWXZinjoDocument::makeWithSWXBundle_swxDictionary(bundle.get(), OBValue());
    // Setting the flag changes the branch the factory takes but not the object's class, so the
    // cast to SWXDocument gives null and the legacy player is built without a document.
    newer->setIsLegacy(true);
    Ref<OBObject> made = SWXPlayer::createPlayerWithSWXDocument_bundle_layer(newer.get(), bundle.get(), layer.get());
    ASSERT_TRUE(obCast<CASWXPlayerController>(made));
    SWXPlayerControllerProtocol* player = SWXPlayer::playerController(made.get());
    player->prepareWithEndShowHandler(nullptr);
    EXPECT_TRUE(layer->sublayers().empty());
    // With no document there are no events to step through, so the count is 0 and preparing adds
    // no layer.
    EXPECT_EQ(player->transportControlSlaveCount(), 0u);
    EXPECT_FALSE(SWXPlayer::playerController(nullptr));
}

// This folder holds a header.json in place of swx.json, and the document factory answers with the
// newer document class. An empty slide list is enough, as the test looks at which player is made
// and does not play it.
TEST_F(SWXPlayerTest, ANewerDocumentGetsThePlayerMadeByItsClassName) {
    folder.writeJSON("show/header.json", OBValue::dictionary({{"slideList", OBValue::array({})}}));
    Ref<OBBundle> bundle = OBBundle::bundleWithPath(folder.path() + "/show");
    Ref<OBObject> document = SWXDocumentFactory::createDocumentWithSWXBundle(bundle.get());
    ASSERT_TRUE(obCast<SWXZinjoDocument>(document));
    Ref<OBObject> made = SWXPlayer::createPlayerWithSWXDocument_bundle_layer(document.get(), bundle.get(), layer.get());
    ASSERT_TRUE(made);
    // The player is compared by its registered class name, the same name the factory looked it up
    // by.
    EXPECT_EQ(made->obClass()->name(), SWXZinjoPlayerControllerClassName);
    ASSERT_TRUE(SWXPlayer::playerController(made.get()));
    EXPECT_TRUE(SWXPlayer::playerController(made.get())->allowsShowToEndInternally());
}
