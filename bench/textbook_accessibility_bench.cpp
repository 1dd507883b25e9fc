// The screen reader's elements of a 200-line table of contents and of a 50-item gallery, built and walked
// (each element's label and frame) beside a plain C++ loop over the same line ranges and captions: the
// contents rep's entries against the rep's own line fragments (range, text, bounds to the screen), the
// gallery's elements against its items (the "item n of 50" text, the caption, the thumbnail's frame on
// screen). Only the ratios hold.
#include "app/accessibility/engine/OBObject+RVAccessibility_Vyn.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "app/textbook/widgets/HXWPTOCStorage.h"
#include "app/textbook/widgets/canvas/HXCanvasCreate.h"
#include "app/textbook/widgets/canvas/HXWButtonControlLayout.h"
#include "app/textbook/widgets/canvas/HXWPagedCanvasController.h"
#include "app/textbook/widgets/gallery/HXWGalleryLayout.h"
#include "app/textbook/widgets/gallery/HXWGalleryRep.h"
#include "app/textbook/widgets/gallery/HXWGalleryTesting.h"
#include "bench/VynPeerTimer.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/draw/GFFont.h"
#include "platform/frameworks/rvreading/app/RVDVynCanvasViewController.h"
#include "platform/frameworks/rvreading/app/RVWPInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/frameworks/rvreading/canvas/RVWPRep.h"
#include "platform/frameworks/rvreading/canvas/RVWPShapeRep.h"
#include "platform/frameworks/rvreading/infos/RVWPShapeInfo.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/storage/RVWPHyperlinkField.h"
#include "platform/frameworks/rvreading/styles/RVDShapeStyle.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumn.h"
#include "platform/ui/UXWindow.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Two subjects, a table of contents and a gallery, are each built and laid out once and then read
// in two ways. One read drops the cached accessibility children and walks the rebuilt elements;
// the other takes text and frames directly from the layout and the items. Both feed the same
// accumulator, so the arithmetic around them is equal. One template times either subject and
// rejects a run that reached too few entries. Font metrics, the accessibility categories and the
// reader's status are process-wide, so the set-up order matters and the contents subject restores
// the metrics.
constexpr int kLines = 200;
constexpr size_t kItems = 50;

// The textbook's categories installed once, as the app's start-up does, with the screen reader on.
void loadSupport() {
    // Both subjects call this, but the static lets the categories load only once per process.
    static bool loaded = [] {
        // The capture lives only for the duration of the load, so validation afterwards behaves as
        // usual.
        RVAccessibilityValidationCapture quiet(false, false);
        RVAccessibility::sharedInstance()->loadAccessibilitySupport();
        return true;
    }();
    (void)loaded;
    // This stands outside the static initialiser, so the reader is switched on for each subject,
    // even when the categories were loaded by an earlier one.
    UXAccessibilityStatus::setScreenReaderRunning(true);
}

// What both walks sum, so neither is optimised away.
struct Walked {
    size_t count = 0, letters = 0;
    double sum = 0;
    // The sum takes one number from the origin and one from the size, so both parts of a frame are
    // needed: a frame at y 18 with width 600 adds 618.
    void add(const std::string& text, GFRect frame) {
        ++count;
        letters += text.size();
        sum += frame.origin.y + frame.size.width;
    }
    // To be called after the last add, so that the final totals are what the compiler has to
    // produce.
    void keep() {
        benchmark::DoNotOptimize(letters);
        benchmark::DoNotOptimize(sum);
    }
};

// Ours: the elements under a root rebuilt from the start, then each one's label and frame.
size_t walkElements(OBObject* root, OBObject* cached) {
    // The object whose children are cached is passed apart from the root where reading starts,
    // though both subjects here give the same one for both. Skipping this step would let later
    // iterations reuse elements built earlier.
    rvaxInvalidateChildrenImmediately(cached);
    Walked w;
    for (const Ref<OBObject>& element : UXAccessibility::elementsInReadingOrder(root))
        w.add(UXAccessibility::label(element.get()), UXAccessibility::frame(element.get()));
    w.keep();
    return w.count;
}

// The contents list is an ordinary text box holding a contents storage. The canvas lays it out,
// and a separate contents rep is then put over the resulting layout for both reads.
struct Contents {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<UXWindow> window = UXWindow::make({{0, 0}, {800, 1000}});
    Ref<RVWPInteractiveCanvasController> icc = RVWPInteractiveCanvasController::make();
    Ref<RVWPStorage> text;
    Ref<RVWPShapeInfo> box;
    Ref<RVWPRep> toc;

    Contents() {
        // The metrics must be switched before any text is laid out, as line breaks and bounds
        // depend on them. The destructor switches them back for benchmarks that run later in the
        // process.
        GFFont::setUsesTestMetrics(true);
        loadSupport();
        window->makeKeyAndVisible();
        icc->scrollView()->setFrame(window->bounds());
        window->addSubview(icc->scrollView());
        std::string lines;
        // The last line ends with a newline too, and the link loop below relies on it to find an
        // end for each line.
        for (int i = 0; i < kLines; ++i) lines += "Section " + std::to_string(i + 1) + " of the chapter\n";
        Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context.get(), false);
        Ref<RVSStyle> body = RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "Body", nullptr, false);
        body->setValue_forProperty(OBValue(8.0), 17);
        Ref<HXWPTOCStorage> storage = HXWPTOCStorage::makeWithContext_string_kind_stylesheet_paragraphStyle(
            context.get(), lines, RVWPStorageKindBody, sheet.get(), body.get());
        // Every line links to its section.
        for (size_t at = 0; at < lines.size();) {
            // The link covers the line without its newline. "Section 1 of the chapter" has 24
            // characters, so the first range is {0, 24} and the next line starts at 25.
            const size_t end = lines.find('\n', at);
            storage->addSmartField_toRange(RVWPHyperlinkField::makeWithContext_url(context.get(), OBURL::URLWithString("#s")).get(),
                                           {at, end - at});
            at = end + 1;
        }
        text = storage;
        Ref<RVDShapeStyle> shape = RVDShapeStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "Box", nullptr, false);
        // The height allows 9 units a line and two lines to spare: 9 × 202 = 1,818, so that all
        // the text finds room in the box.
        box = RVWPShapeInfo::makeWithContext_geometry_style_wpStorage(
            context.get(), RVDInfoGeometry::makeWithPosition_size_angle({10, 10}, {600, 9.0 * (kLines + 2)}), shape, text);
        icc->setInfosToDisplay({box});
        icc->layoutIfNeeded();
        // Work queued by the layout is run now, before the rep is looked up and before any timing.
        OBTestPump::drain();
        auto* shapeRep = dynamic_cast<RVWPShapeRep*>(icc->repForInfo(box.get()));
        RVWPRep* rep = shapeRep ? shapeRep->containedRep() : nullptr;
        if (!rep) return;
        // The contents rep is made by its class name and given the layout and canvas of the rep
        // the box already has. It therefore reads the very lines the canvas laid out, without a
        // second layout.
        toc = obCast<RVWPRep>(obClassNamed("HXWPTOCRep")->makeInstance());
        toc->initWithLayout_canvas(rep->layout(), rep->canvas());
    }
    ~Contents() {
        // The rep was made here and not by the canvas, so it is let go first, before the
        // controller whose layout and canvas it was given is torn down.
        toc = nullptr;
        icc->teardown();
        GFFont::setUsesTestMetrics(false);
    }
    size_t read() { return walkElements(toc.get(), toc.get()); }
    // The peer: each line's range, its text and its bounds on screen.
    size_t plainRead() {
        Walked w;
        // The text is walked by laid-out fragments, not by newlines, so a paragraph that wrapped
        // would count once for each of its lines.
        for (const Ref<RVWPColumn>& column : toc->columns())
            for (uint64_t i = 0; i < column->countLines(); ++i) {
                const std::string line = text->substringWithRange(column->rangeOfLineFragmentAtIndex(i));
                // Fragment bounds are in the rep's own coordinates, so they pass through the
                // unscaled canvas and the canvas view's bounds before leaving the view.
                const GFRect unscaled = toc->convertNaturalRectToUnscaledCanvas(column->boundsOfLineFragmentAtIndex(i));
                w.add(line, icc->canvasView()->convertRect_toView(icc->convertUnscaledToBoundsRect(unscaled), nullptr));
            }
        w.keep();
        return w.count;
    }
};

// The page canvas's delegate: it hands a rep's question for a protocol to whoever conforms.
class BenchPageOwner : public OBObject {
public:
    // The answer is this object or null, depending only on the protocol; the controller and the
    // rep that asked play no part.
    OBObject* conforming(OBObject*, const std::string& protocol, OBObject*) { return obConformsToProtocol(this, protocol) ? this : nullptr; }
};

// The gallery sits on a page canvas made by the app's own canvas function, with a small owner
// object as delegate. Its thumbnails live on a second canvas inside the rep, which the plain read
// has to go through.
struct Gallery {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    // Wide enough that the strip shows every thumbnail: the reader reaches only those on screen.
    Ref<UXWindow> window = UXWindow::make({{0, 0}, {3200, 300}});
    Ref<BenchPageOwner> owner;
    Ref<RVDInteractiveCanvasController> icc;
    Ref<RVDVynCanvasViewController> cvc;
    Ref<HXWGalleryInfo> info;
    // A borrowed pointer: the canvas owns the rep, so it is good only until the destructor empties
    // the canvas.
    HXWGalleryRep* rep = nullptr;

    Gallery() {
        // The registration makes the delegate method reachable by its selector. It happens once
        // per process and must come before the owner is made and handed to the canvas.
        static bool registered = [] {
            OBRegistry::shared()
                .def<BenchPageOwner, OBObject>("BenchGalleryPageOwner")
                .exposed("interactiveCanvasController:delegateConformingToProtocol:forRep:", &BenchPageOwner::conforming);
            return true;
        }();
        (void)registered;
        loadSupport();
        owner = adopt(new BenchPageOwner());
        window->makeKeyAndVisible();
        // The call fills in both the interactive controller and the view controller through the
        // pointers, so neither can be used before it.
        HXCanvasCreate(owner.get(), &icc, &cvc);
        cvc->view()->setFrame(window->bounds());
        window->addSubview(cvc->view());
        std::vector<HXWTestGalleryItem> specs(kItems);
        // Captions count from one, as the spoken places do: the first is "Photo 1", the last
        // "Photo 50".
        for (size_t i = 0; i < kItems; ++i) specs[i].caption = "Photo " + std::to_string(i + 1);
        info = hxwTestGallery(context.get(), {3200, 300}, {{0, 0}, {3200, 200}}, specs, true, 10);
        icc->setInfosToDisplay({info});
        // Work queued by one layout can ask for another, so the second round lays out what the
        // first one's queued and timed work left behind.
        for (int i = 0; i < 2; ++i) {
            icc->layoutIfNeeded();
            OBTestPump::drain();
            OBTestPump::runFor(1);
        }
        rep = dynamic_cast<HXWGalleryRep*>(icc->repForInfo(info.get()));
    }
    ~Gallery() {
        // Emptying the canvas and laying it out once more lets it drop its reps while both
        // controllers still work; teardown follows.
        icc->setInfosToDisplay({});
        icc->layoutIfNeeded();
        cvc->teardown();
        icc->teardown();
    }
    size_t read() { return walkElements(rep, rep); }
    // The peer: each item's place and caption in words, its thumbnail's frame on screen.
    size_t plainRead() {
        Walked w;
        // The thumbnails are on the strip's canvas, so their reps and conversions must come from
        // its controller. The page's controller would apply the wrong canvas.
        RVDInteractiveCanvasController* strip = rep->thumbnailTrackCanvasController()->interactiveCanvasController();
        const auto& buttons = rep->galleryLayout()->thumbnailButtons();
        const auto& items = info->items();
        for (size_t i = 0; i < items.size(); ++i) {
            // The third item becomes "item 3 of 50, Photo 3"; an item without a caption storage
            // keeps only its place.
            std::string label = "item " + std::to_string(i + 1) + " of " + std::to_string(items.size());
            if (HXWPStorage* caption = items[i]->captionStorage()) label += ", " + caption->string();
            // An item with no button, or whose button has no rep, keeps this zero frame and is
            // still added, so the count equals the number of items.
            GFRect frame{};
            if (i < buttons.size())
                if (RVDRep* button = strip->repForLayout(reinterpret_cast<RVDLayout*>(buttons[i].get())))
                    frame = strip->canvasView()->convertRect_toView(strip->convertUnscaledToBoundsRect(button->frameInUnscaledCanvas()),
                                                                    nullptr);
            w.add(label, frame);
        }
        w.keep();
        return w.count;
    }
};

// Subject needs a default constructor that leaves it laid out, and read and plainRead methods that
// return how many entries they reached. The least argument is a lower bound for both.
template <class Subject>
void ElementsAgainstPlainLoop(benchmark::State& state, size_t least) {
    // Built once, ahead of the loop, so set-up and layout are in neither side's time.
    Subject subject;
    VynPeerTimer timer(VynPeerTimer::Clock::ThreadCPU);
    size_t read = 0, plain = 0;
    for (auto _ : state) {
        timer.ours([&] { read = subject.read(); });
        timer.peer([&] { plain = subject.plainRead(); });
    }
    state.counters["elements"] = double(read);
    state.counters["plain"] = double(plain);
    // More than the minimum is accepted, since a walk may meet other elements or wrapped lines;
    // fewer means part of the subject was not read. The check uses the counts of the last
    // iteration.
    if (read < least || plain < least) state.SkipWithError("the walk did not reach every line or item");
    timer.report(state, 1, 1e3);
}

void ContentsEntriesAgainstPlainLines(benchmark::State& state) { ElementsAgainstPlainLoop<Contents>(state, kLines); }
void GalleryElementsAgainstPlainItems(benchmark::State& state) { ElementsAgainstPlainLoop<Gallery>(state, kItems); }

}  // namespace

// With the count fixed, the subject is built once for its 20 iterations and not again for trial
// runs.
BENCHMARK(ContentsEntriesAgainstPlainLines)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(GalleryElementsAgainstPlainItems)->Unit(benchmark::kMillisecond)->Iterations(20);
