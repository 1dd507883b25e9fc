#pragma once
// Test support for the book's intro media: a real textbook package whose
// document properties name an intro movie or picture (written into the
// package, or a link out of it), opened by the real book view on the fake
// media engine and the manual clock.

#include "app/textbook/bookview/HXBookViewTesting.h"
#include "app/textbook/bookview/chapterbrowser/HXChapterBrowserController.h"  // the contents that host the intro
#include "app/textbook/widgets/media/HXVynIntroMediaViewController.h"
#include "app/textbook/widgets/media/HXWMediaTesting.h"

#include "platform/testing/OBTestPNG.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace hxintromediatest {

enum class Intro { Movie, AudioOnly, Image, MissingImage, ImageLinkedOut };

class IntroMediaTest : public hxbookviewtest::BookViewTest {
protected:
    // A package whose intro is the given media, at "OPS/intro.mp4" or "OPS/intro.png".
    std::string introPackage(Intro kind, double seconds = 10) {
        const bool movie = kind == Intro::Movie || kind == Intro::AudioOnly;
        const std::string name = movie ? "intro.mp4" : "intro.png";
        textbookfixture::Package p = onePageChapters();
        p.extraMetadata = "<meta name=\"folians:introMedia\" content=\"intro\"/>";
        p.extraManifest = "<item id=\"intro\" href=\"" + name + "\" media-type=\"" + (movie ? "video/mp4" : "image/png") + "\"/>";
        const std::string folder = package(p);
        const std::string file = folder + "/OPS/" + name;
        if (movie) {
            std::ofstream(file).put('\0');
            OBFakeMediaDescription d;
            d.duration = seconds;
            if (kind == Intro::Movie) d.tracks = {{1, std::string(OBMediaTypeVideo), "", ""}, {2, std::string(OBMediaTypeAudio), "", ""}};
            OBFakePlaybackEngine::describe(OBURL::fileURLWithPath(file)->absoluteString(), d);
        } else if (kind == Intro::Image) {
            writePNG(file);
        } else if (kind == Intro::ImageLinkedOut) {
            writePNG(root.path() + "/outside.png");
            std::filesystem::create_symlink(root.path() + "/outside.png", file);
        }
        return folder;
    }
    void writePNG(const std::string& path) {
        const OBData png = OBTestPNG::twoHalves(kImageWidth, kImageHeight, 0x0000FF, 0xFF0000);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.bytes()), std::streamsize(png.length()));
    }
    // Opens the package as the library does and lets the open animation finish.
    Ref<HXBookViewController> openBook(const std::string& folder, uint64_t destinationPage = OBNotFound) {
        Ref<HXBookViewController> controller = controllerFor(folder);
        if (destinationPage != OBNotFound) controller->setOpeningAbsolutePageIndexOverride(destinationPage);
        openAndRead(controller.get());
        controller->assetViewControllerDidOpenAnimated(true);
        OBTestPump::drain();
        opened.push_back(controller);
        return controller;
    }
    // Closes it as the library does, before the next book opens.
    void closeBook(const Ref<HXBookViewController>& controller) {
        controller->close(false);
        controller->assetViewControllerDidCloseAnimated(false);
        controller->view()->removeFromSuperview();
        std::erase(opened, controller);
        OBTestPump::drain();
    }
    static HXVynIntroMediaViewController* introOf(HXBookViewController* controller) {
        return dynamic_cast<HXVynIntroMediaViewController*>(controller->introMediaViewController());
    }
    void TearDown() override {
        for (Ref<HXBookViewController>& c : opened) {
            c->close(false);
            c->assetViewControllerDidCloseAnimated(false);
            c->view()->removeFromSuperview();
        }
        opened.clear();
        OBTestPump::drain();
        BookViewTest::TearDown();
    }

    static constexpr size_t kImageWidth = 400, kImageHeight = 200;
    hxwmediatest::FakeEngineScope engine;
    std::vector<Ref<HXBookViewController>> opened;
};

}  // namespace hxintromediatest
