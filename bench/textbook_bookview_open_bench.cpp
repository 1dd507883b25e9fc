// Opening a generated 200-chapter textbook package to its first page through the
// book view controller: the read on the openers' loading queue, the document view
// made once the view is in a window, the opening page chosen and shown, then the
// two-stage close. The peer is the importer's structure read of the same package
// plus the root's documentDidLoad, in a plain loop. The last entry prints the ratio
// (book view over read and load).
#include "bench/VynBenchTextbookChapters.h"
#include "bench/VynRatioReport.h"

#include "app/import/textbook/HXDocumentRoot+CFIImport.h"
#include "app/import/textbook/PFQWTesting.h"
#include "app/textbook/bookview/HXBookViewController.h"
#include "app/textbook/documentview/HXDocumentViewController.h"
#include "app/textbook/model/HXBookDescription.h"
#include "app/textbook/model/HXBookOpener.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXVynDocument.h"
#include "app/textbook/model/plugin/HXAsset.h"
#include "app/textbook/model/plugin/HXOrivanePubAssetPlugin.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"
#include "platform/ui/UXWindow.h"

#include <benchmark/benchmark.h>

namespace {



Ref<HXBookDescription> describe() {
    return HXBookDescription::makeWithAsset_summary(HXAsset::assetWithURL_assetID(OBURL::fileURLWithPath(vynBenchTextbookChaptersPackage()), "BENCH-BOOK"), {});
}

void BookViewOpen200Chapters(benchmark::State& state) {
    // The book's annotation store reads its model from the engine's bundle.
    setenv("VYN_BUNDLES_DIR", VYN_BIN_DIR_FOR_BENCH, 0);
    static OBTemporaryDeviceRoot root;
    Ref<UXWindow> window = UXWindow::make({{0, 0}, {768, 1024}});
    window->makeKeyAndVisible();
    HXOrivanePubAssetPlugin* plugin = HXOrivanePubAssetPlugin::sharedPlugin();
    bool opened = true;
    vynTimed(state, "BookViewOpen", [&] {
        Ref<HXBookViewController> controller = HXBookViewController::makeWithBookDescription(describe());
        controller->setOpeningAbsolutePageIndexOverride(0);
        controller->view()->setFrame(window->bounds());
        window->addSubview(controller->view());
        controller->open(false);
        opened = opened && OBTestPump::runUntil([&] { return controller->documentViewController() != nullptr; });
        opened = opened && controller->documentViewController()->currentChapter() == 0;
        controller->close(false);
        controller->assetViewControllerDidCloseAnimated(false);
        controller->view()->removeFromSuperview();
        plugin->didCloseBook(plugin->currentBook().get());
    });
    if (!opened) state.SkipWithError("the book did not open on its first page");
}

void StructureReadAndLoad200Chapters(benchmark::State& state) {
    bool read = true;
    vynTimed(state, "ReadAndLoad", [&] {
        Ref<HXVynDocument> document = HXVynDocument::makeWithBookDescription(describe());
        Ref<HXDocumentRoot> root = document->hxDocumentRoot();
        Ref<OBError> error;
        read = read && hx_readStructureFromURL(root.get(), vynBenchTextbookChaptersPackage(), &error);
        root->documentDidLoad();
    });
    if (!read) state.SkipWithError("the structure read failed");
}

void Ratios(benchmark::State& state) {
    for (auto _ : state) {
    }
    VynRatioReport::shared().compare("BookViewOpen", "ReadAndLoad");
}

}  // namespace

BENCHMARK(BookViewOpen200Chapters)->Unit(benchmark::kMillisecond);
BENCHMARK(StructureReadAndLoad200Chapters)->Unit(benchmark::kMillisecond);
BENCHMARK(Ratios)->Iterations(1);
