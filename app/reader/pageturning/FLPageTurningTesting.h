/*
 * Lets tests run a real page-turning controller in a visible window against a delegate that
 * records what it is asked. Tests set the reader's flags to steer its answers, call showPages to
 * build the window and the controller, and then read the recorded strings and curl results. The
 * fixture restores the device model afterwards, so a test may change it.
 */
#pragma once
// Test support of the page controllers: a reader stand-in that answers the
// page-turning controller and notes every call it hears.

#include "FLPageTurningViewController.h"

#include "app/reader/shell/navigation/FLPageCurl.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXPageViewControllerDataSource.h"
#include "platform/ui/UXPageViewControllerDelegate.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXTesting.h"

#include <string>
#include <vector>

namespace pageturningtest {

// Answers come from the public fields, which a test may change at any time; the logs only grow, in
// the order of the calls.
class TReader : public OBObject, public FLPageTurningViewControllerDelegate {
public:
    // Entries are short texts such as "turn 1", "tap 0", "curl forward" or "finished completed".
    std::vector<std::string> calls;
    // When false, both questions about turning get a no, and a request for a finger curl's pages
    // is refused as well.
    bool allowTurns = true;
    bool declineCurls = false;  // answers NO when asked for a finger curl's pages
    GFFloat inset = 0;  // taken off each side of a proposed frame
    // Filled together with curlsFinished, one entry in each per ended curl, so equal indexes mean
    // the same curl. A null curl is noted as -1 and false.
    std::vector<int32_t> finishedCurlTypes;
    std::vector<bool> curlsFinished;  // each ended curl: turned over (true) or let fall back

    GFRect pageTurningViewController_adjustFrame_forViewController_isPrimary(FLPageTurningViewController*, GFRect frame,
                                                                            UXViewController*, bool) override {
        // With an inset of 20, a frame 300 wide at x 0 becomes 260 wide at x 20; height and y
        // stay.
        return {{frame.origin.x + inset, frame.origin.y}, {frame.size.width - 2 * inset, frame.size.height}};
    }
    void pageTurningViewController_pageCurlManager_didFinishCurl_transitionCompleted(FLPageTurningViewController*,
                                                                                    FLPageCurlManager*, FLPageCurl* curl,
                                                                                    bool completed) override {
        finishedCurlTypes.push_back(curl ? curl->type() : -1);
        // Taken from the curl's own state, because the controller passes completed as true even
        // for a curl that fell back.
        curlsFinished.push_back(curl && curl->state() == FLPageCurlStateFinished);
        calls.push_back(std::string("finished ") + (completed ? "completed" : "not completed"));
    }
    // Layout passes leave no entry, so the log does not depend on how often the window lays out.
    void pageTurningViewControllerDidLayoutSubviews(FLPageTurningViewController*) override {}
    void pageTurningViewController_turnPages(FLPageTurningViewController*, int64_t d) override {
        calls.push_back("turn " + std::to_string(d));
    }
    void pageTurningViewController_tapToTurnPages(FLPageTurningViewController*, int64_t side) override {
        calls.push_back("tap " + std::to_string(side));
    }
    void pageTurningViewController_turnChapter(FLPageTurningViewController*, int64_t d) override {
        calls.push_back("chapter " + std::to_string(d));
    }
    bool pageTurningViewControllerShouldBeginManualCurl(FLPageTurningViewController*) override { return allowTurns; }
    // Hands out one page over the page container for a finger curl.
    bool pageTurningViewController_beginManualCurl_inPage_fromPages_backPage(FLPageTurningViewController* pages, bool forward,
                                                                            Ref<UXView>* page, std::vector<Ref<UXView>>* under,
                                                                            Ref<UXView>*) override {
        // Logged before the refusal below, so a test also sees requests that were turned down.
        calls.push_back(std::string("curl ") + (forward ? "forward" : "back"));
        if (!allowTurns || declineCurls) return false;
        *page = UXView::makeWithFrame<UXView>(pages->pageContainer()->bounds());
        // The same view serves as the curling page and as the one entry in the list beneath it.
        // The back page is left unset.
        under->push_back(*page);
        return true;
    }
    bool pageTurningViewControllerShouldTurnPage(FLPageTurningViewController*) override { return allowTurns; }
    bool pageTurningViewController_pageTurnShouldRequireFailureOf(FLPageTurningViewController*,
                                                                 UXGestureRecognizer*) override {
        return false;
    }
    double bookmarkHotspotDimensionForPageTurningViewController(FLPageTurningViewController*) override { return 66; }

    // Registers the class once per process under its runtime name, together with the delegate
    // protocol it adopts; make() runs this before creating a reader.
    static void registerOnce() {
        static bool done = false;
        if (done) return;
        done = true;
        OBRegistry::shared().def<TReader, OBObject>("TPageTurningReader").adopts("FLPageTurningViewControllerDelegate");
    }
    static Ref<TReader> make() {
        registerOnce();
        return adopt(new TReader());
    }
};

// A page-turning controller with a reader stand-in, shown in a window of the size; the device comes back.
class PageTurningFixture : public UXToolkitTest {
protected:
    // Read when the fixture is constructed, before the test body can pick another device.
    PSDeviceModel saved = PSDevice::currentDevice()->model();
    Ref<UXWindow> window;
    Ref<FLPageTurningViewController> pages;
    Ref<TReader> reader = TReader::make();

    // The window lets go of the controller before the fixture drops its own reference, and the
    // base class tears down last, after the device model is back.
    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        pages = nullptr;
        PSDevice::currentDevice()->setModel(saved);
        UXToolkitTest::TearDown();
    }
    // The delegate is set before the window takes the controller, so the first layout already asks
    // the reader for frames. The forced layout gives the containers their sizes before the test
    // goes on.
    void showPages(GFSize size) {
        window = makeVisibleWindow(size);
        pages = FLPageTurningViewController::make();
        pages->setDelegate(reader.get());
        window->setRootViewController(pages.get());
        window->layoutIfNeeded();
    }
};

}  // namespace pageturningtest
