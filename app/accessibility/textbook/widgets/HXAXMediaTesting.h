#pragma once
// Test support: real sounds on a page canvas over the fake media engine, in the well look (no bar) or with the
// transport bar, and the book view as far as the bar asks it (where a heads-up display goes).
#include "app/accessibility/textbook/widgets/HXAXMediaWidgetTesting.h"

#include "app/textbook/widgets/media/HXWAVAudioUI.h"
#include "app/textbook/widgets/media/HXWAVTransportController.h"
#include "app/textbook/widgets/media/HXWAudioRep.h"
#include "app/textbook/widgets/media/HXWDetailSlider.h"
#include "app/textbook/widgets/media/HXWMediaTesting.h"
#include "app/textbook/widgets/reps/HXWCanvasTesting.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXViewController.h"

#include <string>

class THXAXHUDHost : public UXViewController {
public:
    static Ref<THXAXHUDHost> make() {
        static const bool once = [] {
            if (!obProtocolNamed("HXHUDHosting")) OBRegistry::shared().protocol("HXHUDHosting");
            OBRegistry::shared()
                .def<THXAXHUDHost, UXViewController>("THXAXHUDHost")
                .adopts("HXHUDHosting")
                .function("showHUDForVendor:", +[](OBObject*, OBSel, OBObject*) {})
                .function("hideHUDForVendor:", +[](OBObject*, OBSel, OBObject*) {})
                .function("frameForHUDFromVendor:", +[](OBObject*, OBSel, OBObject*) { return GFRect{{20, 250}, {360, 30}}; });
            return true;
        }();
        (void)once;
        return adopt(new THXAXHUDHost());
    }

private:
    THXAXHUDHost() = default;
};

class HXAXMediaTest : public hxwtest::PressingCanvasTest {
protected:
    void SetUp() override {
        hxaxLoadWidgetSupportForTesting();
        PressingCanvasTest::SetUp();
        host = THXAXHUDHost::make();
        host->addChildViewController(vc.get());
    }
    void TearDown() override {
        icc->setInfosToDisplay({});
        icc->layoutIfNeeded();
        PressingCanvasTest::TearDown();
    }
    // A sound of the seconds on the page: with the bar (control style 1) or in the well look.
    HXWAudioRep* showSound(bool bar, double seconds = 10) {
        info = hxwmediatest::sound(context.get(), package, package.media("s" + std::to_string(count++) + ".m4a", seconds),
                                   {{100, 100}, {300, 60}}, bar ? 1 : 2);
        info->setEndTime(seconds);
        icc->setInfosToDisplay({info});
        icc->layoutIfNeeded();
        OBTestPump::drain();
        return dynamic_cast<HXWAudioRep*>(icc->repForInfo(info.get()));
    }
    static HXWAVAudioUI* barOf(HXWAudioRep* rep) {
        HXWAVTransportController* controller = rep ? rep->mediaListener() : nullptr;
        return controller ? dynamic_cast<HXWAVAudioUI*>(controller->transportUI()) : nullptr;
    }
    static std::string ask(OBObject* object, const char* selector) { return obSend<std::string>(object, obSel(selector)); }

    hxwmediatest::FakeEngineScope fake;
    hxwmediatest::Package package{root.path()};
    Ref<THXAXHUDHost> host;
    Ref<HXWMovieInfo> info;
    int count = 0;
};
