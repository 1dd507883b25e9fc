/*
 * Writes small animation documents into a bundle folder that stands in as the main bundle, loads
 * them by name through VXSlatebitAnimator and checks the outcome. The fixture swaps the main
 * bundle in and out and empties the image and byte caches, which are shared between tests. Each
 * test builds its input with document() or by hand, stores it with write() and then loads it by
 * its name without the extension. Failures are compared as text, so each broken file is tied to
 * the exact stage at which loading must stop.
 */
#include "app/mediacore/controllers/VXSlatebitAnimator.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBException.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/PSDeviceModelScope.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXLayerArchive.h"
#include "platform/ui/UXTesting.h"

#include <filesystem>
#include <fstream>

// A bundle of our own with documents and one picture ("cover.png").
class VXSlatebitAnimatorTest : public UXToolkitTest {
protected:
    void SetUp() override {
        folder = root.path() + "/Animations.bundle";
        std::filesystem::create_directories(folder);
        Ref<GFImage> cover = GFImage::makeByDrawing(GFSize{8, 8}, 1, false, [](GFContext& c) {
            c.setFillColorRGBA(1, 0, 0, 1);
            c.fillRect(GFRectMake(0, 0, 8, 8));
        });
        ASSERT_TRUE(cover->writeToFile(folder + "/cover.png", GFImageFileType::PNG));
        // Kept so that TearDown can put the real main bundle back; setMainBundle changes it for
        // the whole process.
        previous = Ref(OBBundle::mainBundle());
        OBBundle::setMainBundle(OBBundle::bundleWithPath(folder));
        // Both caches are emptied after the swap, so an image or document kept from an earlier
        // test cannot answer for a name in this folder.
        UXImage::flushNamedImageCache();
        UXLayerArchive::clearByteCache();
    }
    void TearDown() override {
        // The bundle goes back before the flush, so pictures cached from the test folder do not
        // outlive it.
        OBBundle::setMainBundle(previous);
        UXImage::flushNamedImageCache();
        UXToolkitTest::TearDown();
    }
    void write(const std::string& file, const OBData& data) {
        // Binary mode keeps the bytes as they are on platforms that translate line ends. The
        // stream closes on return, so the file is complete before anything loads it.
        std::ofstream out(folder + "/" + file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data.bytes()), std::streamsize(data.size()));
    }
    // A document: a root named `rootName` with a placeholder, a plain picture layer and a published mover.
    OBData document(const std::string& rootName) {
        Ref<UXLayer> top = UXLayer::layer();
        top->setName(rootName);
        // One name for each case: a placeholder with a picture, a placeholder without one, and a
        // plain name that must stay empty although cover.png exists. The artwork test reads these
        // layers by index, so their order matters.
        for (const char* name : {"cover*", "missing*2", "cover"}) {
            Ref<UXLayer> child = UXLayer::layer();
            child->setName(name);
            top->addSublayer(child.get());
        }
        Ref<UXLayer> mover = UXLayer::layer();
        Ref<UXBasicAnimation> fade = UXBasicAnimation::animationWithKeyPath("opacity");
        fade->setDuration(1);
        // The key "fade" differs from the key path "opacity" on purpose; otherwise the re-keying
        // test could not tell whether anything had moved.
        mover->addAnimation_forKey(fade.get(), "fade");
        top->addSublayer(mover.get());
        OBDictionary published;
        published.set("mover", OBValue(mover));
        return *UXLayerArchive::dataWithRootLayer_geometryFlipped_publishedObjects(top.get(), true, published);
    }
    // Turns the outcome of a load into "name: reason", or "loaded" when nothing was raised, so an
    // unexpected success shows up as a readable mismatch. Other exception types pass through and
    // fail the test.
    static std::string failure(const std::string& name) {
        try {
            VXSlatebitAnimator::makeWithFileName(name);
        } catch (const OBException& e) {
            return e.name() + ": " + e.reason();
        }
        return "loaded";
    }

    std::string folder;
    Ref<OBBundle> previous;
};

TEST_F(VXSlatebitAnimatorTest, LoadsTheDevicesDocumentElseThePlainOne) {
    write("intro.caar", document("plain"));
    Ref<VXSlatebitAnimator> plain = VXSlatebitAnimator::makeWithFileName("intro");
    EXPECT_EQ(plain->rootLayer()->name(), "plain");
    // The document was archived with geometryFlipped true, yet the loaded root must not be
    // flipped.
    EXPECT_FALSE(plain->rootLayer()->isGeometryFlipped());
    EXPECT_EQ(plain->rootLayer()->repeatCount(), std::numeric_limits<float>::max());
    ASSERT_TRUE(plain->publishedObjectWithKey_required("mover", true));
    // Asking with required set to true still gives nil for an unknown key and raises nothing.
    EXPECT_EQ(plain->publishedObjectWithKey_required("nothing", true), nullptr);

    PSDeviceModelScope phone(PSDeviceModel::phone());
    write("intro~palmet.caar", document("phone"));
    // Without this, bytes kept from the first load could hide the phone's file, which was written
    // after it.
    UXLayerArchive::clearByteCache();
    EXPECT_EQ(VXSlatebitAnimator::makeWithFileName("intro")->rootLayer()->name(), "phone");
}

TEST_F(VXSlatebitAnimatorTest, BadDocumentsRaiseInsteadOfCrashing) {
    OBData good = document("good");
    // Half of a valid archive: it starts correctly but ends too early, unlike the next file, which
    // is no archive from its first byte.
    write("cut.caar", OBData(good.bytes(), good.size() / 2));
    write("noise.caar", OBData(reinterpret_cast<const uint8_t*>("not an archive at all"), 21));
    // A well-formed archive whose root is a string, so unarchiving works and the load stops at the
    // dictionary step.
    write("string.caar", *OBKeyedArchiver::archivedDataWithRootObject_requiringSecureCoding_error(OBValue("root"), true,
                                                                                                    nullptr));
    // A dictionary that has the flag but no layer gets one step further, to the root layer check.
    OBDictionary noLayer;
    noLayer.set("geometryFlipped", OBValue(true));
    write("nolayer.caar", *OBKeyedArchiver::archivedDataWithRootObject_requiringSecureCoding_error(OBValue(noLayer), true,
                                                                                                     nullptr));
    // One byte past the largest archive read.
    {
        std::ofstream big(folder + "/huge.caar", std::ios::binary);
        // Seeking to maximumBytes and writing one byte gives a file of maximumBytes + 1 without
        // writing the rest. The enclosing block closes the stream before the file is loaded.
        big.seekp(std::streamoff(UXLayerArchive::maximumBytes));
        big.put('x');
    }
    EXPECT_EQ(failure("absent"), "VXSlatebitAnimator: Nil data");
    EXPECT_EQ(failure("huge"), "VXSlatebitAnimator: Nil data");
    EXPECT_EQ(failure("noise"), "VXSlatebitAnimator: Nil unarchiver");
    EXPECT_EQ(failure("cut"), "VXSlatebitAnimator: Nil unarchiver");
    EXPECT_EQ(failure("string"), "VXSlatebitAnimator: Nil rootDict");
    EXPECT_EQ(failure("nolayer"), "VXSlatebitAnimator: Nil rootLayer");
    std::filesystem::remove(folder + "/huge.caar");
}

TEST_F(VXSlatebitAnimatorTest, PlaceholdersShowTheirPicturesAndAnimationsGoByKeyPath) {
    write("intro.caar", document("plain"));
    Ref<VXSlatebitAnimator> animator = VXSlatebitAnimator::makeWithFileName("intro");
    Ref<UXLayer> host = UXLayer::layer();
    // The host already has a sublayer, so finding the root at the front proves it went below and
    // was not merely the only one.
    host->addSublayer(UXLayer::layer().get());
    animator->addToLayer(host.get());
    EXPECT_EQ(host->sublayers().front().get(), animator->rootLayer());
    // Adding to the same host again must not add a second entry: the count stays at the earlier
    // sublayer plus the root.
    animator->addToLayer(host.get());
    EXPECT_EQ(host->sublayers().size(), 2u);

    // Fetching comes first, since updateArtwork shows only what has been fetched.
    animator->fetchArtwork();
    animator->updateArtwork();
    const auto& layers = animator->rootLayer()->sublayers();
    EXPECT_TRUE(layers[0]->contents());   // "cover*"
    EXPECT_FALSE(layers[1]->contents());  // "missing*2": no such picture
    EXPECT_FALSE(layers[2]->contents());  // "cover": no placeholder

    Ref<UXLayer> mover = obCast<UXLayer>(animator->publishedObjectWithKey_required("mover", false));
    ASSERT_TRUE(mover);
    animator->generateKeyPathPropertyAnimationKeys();
    EXPECT_TRUE(mover->animationForKey("opacity"));
    EXPECT_FALSE(mover->animationForKey("fade"));
    animator->removeFromSuperlayer();
    EXPECT_EQ(animator->rootLayer()->superlayer(), nullptr);
}
