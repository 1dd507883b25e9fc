// 500 notes of one chapter drawn and revealed in the notes table (each lesson loaded, each passage laid out
// and drawn at the table's width and at its editing width, the rows revealed in order and laid out in a
// tablet window), beside Pango laying out the same passages at the same width in a plain loop. The ratio is
// ours over the loop's.
#include "VynPangoPeer.h"
#include "VynRatioReport.h"
#include "app/textbook/annotations/DXAnnotation+HXAdditions.h"
#include "app/textbook/notes/HXNotesDetailTableViewController.h"
#include "app/textbook/notes/HXNotesTesting.h"
#include "app/textbook/notes/HXNotesViewAnnotationRenderer.h"
#include "platform/core/OBError.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXWindow.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {
// Times a notes table showing 500 highlights against Pango laying out the same passages. A shared
// Book writes the annotations to a store on disk, saves them, and reads them back through the
// document's annotation controller, so the table gets its notes from there. The same texts are
// kept as plain strings for the Pango loop. The table benchmark makes a new table in each timed
// pass, feeds it the notes and pumps the queue until its renderer is done.
constexpr int kLessons = 10, kPerLesson = 50;
// The passage width below starts from its own literal 768 and comes to 649 (768 - 61 - 58), so a
// new window width has to be changed in both places.
constexpr GFSize kWindow{768, 1024};
// The table's highlight width: the window less the screen's highlight insets.
constexpr double kPassageWidth = 768 - 61 - 58, kFontSize = 17;

// Makes a repeatable text of 20 to 69 words. Steps of 3 through ten words reach all of them before
// repeating: passage 3 has 41 words and starts "gradient transport nucleus". Length and word
// choice both repeat after 50, so passage(50) equals passage(0).
std::string passage(int i) {
    static const char* const words[] = {"cell", "membrane", "protein", "gradient", "the", "of", "transport", "energy", "and", "nucleus"};
    std::string text;
    for (int w = 0; w < 20 + (i * 7) % 50; ++w) {
        if (!text.empty()) text += ' ';
        text += words[(i + w * 3) % 10];
    }
    return text;
}

// Owns the document, its annotation store and the folder on disk that both use. The constructor
// does everything in order, from files to loaded document to saved annotations to the notes read
// back.
struct Book {
    std::filesystem::path folder;
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    Ref<DXAnnotationProvider> provider;
    Ref<HXAnnotationController> annotations;
    HXNotesViewSection::Notes notes;
    std::vector<std::string> passages;
    Book() {
        // The process id keeps two runs at the same time from sharing, and deleting, one folder.
        folder = std::filesystem::temp_directory_path() / ("vyn-textbook-notes-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        OBRegistry::shared().def<hxnotestest::TAsset, OBObject>("TNotesBenchAsset").exposed("assetID", &hxnotestest::TAsset::assetID);
        hxmodeltest::registerCFIReader();
        // The reading step is set before the document is built and loaded, so that its lessons are
        // read with it.
        HXModelContentLoadOperation::setReadingStep(hxmodeltest::readPagedBodies);
        hxmodeltest::buildChapters(root.get(), folder.string(), 1, kLessons);
        root->setBookDescription(HXBookDescription::makeWithAsset_summary(adopt(new hxnotestest::TAsset()), {}));
        Ref<OBError> error;
        provider = DXAnnotationProvider::makeWithStorePath((folder / "DXAnnotations.sqlite").string(), &error);
        // The provider is handed over before documentDidLoad, so the document has this store, in
        // the temporary folder, when it loads.
        root->setSuppliedAnnotationProvider(provider);
        root->documentDidLoad();
        Ref<OBManagedObjectContext> moc = provider->newManagedObjectContext();
        int n = 0;
        for (const auto& node : root->navigationModel()->contentNodes())
            for (int i = 0; i < kPerLesson; ++i, ++n) {
                Ref<DXAnnotation> a = DXAnnotation::newAnnotationInContext(moc.get());
                a->setAnnotationAssetID("BOOK-NOTES");
                a->setAnnotationType(DXAnnotationTypeHighlight);
                // Styles cycle through 1 to 6, and every third highlight also carries a written
                // note, so the table gets rows of both kinds.
                a->setAnnotationStyle(1 + n % 6);
                // The offset wraps at 25 and is used again for the storage range below, so the two
                // agree: i = 30 gives offset 5 and range {5, 5}. Notes 25 apart in a lesson
                // therefore share a position.
                a->setAnnotationLocation("epubcfi(/6/2!/4/2:" + std::to_string(i % 25) + ")");
                a->setAnnotationRepresentativeText(passage(n));
                if (n % 3 == 0) a->setAnnotationNote("A note on passage " + std::to_string(n));
                a->setValue_forKey(OBValue(node->nodeGUID() + "-body"), "plStorageUUID");
                hx_setAnnotationStorageRange(a.get(), {uint64_t(i % 25), 5});
                passages.push_back(passage(n));
            }
        // One save covers all the notes, and it comes before the controller is asked for them
        // below.
        provider->saveManagedObjectContext(moc.get());
        annotations = Ref<HXAnnotationController>(dynamic_cast<HXAnnotationController*>(root->annotationController().get()));
        // The notes are gathered lesson by lesson in range order, while passages stays in creation
        // order. The two lists hold the same texts but do not match index by index.
        for (const auto& node : root->navigationModel()->contentNodes()) {
            HXAnnotationController::List list = annotations->cachedAnnotationsForContentNode(node.get())->highlightAnnotationsSortedByRange();
            notes.insert(notes.end(), list.begin(), list.end());
        }
    }
    // Closes the document and waits for its load queue before deleting the folder, so that no
    // running load loses its files. The members are released only after this body.
    ~Book() {
        root->willClose();
        root->contentLoadOperationQueue()->waitUntilAllOperationsAreFinished();
        std::filesystem::remove_all(folder);
    }
};

Book& book() {
    // A static object, not a leaked pointer, so that the destructor runs at normal exit and
    // removes the folder.
    static Book b;
    return b;
}

void NotesDrawnAndRevealedInTheTable(benchmark::State& state) {
    Book& b = book();
    // A short list would make the table's work smaller than Pango's and the ratio meaningless, so
    // the run stops before any timing.
    if (b.notes.size() != size_t(kLessons * kPerLesson)) {
        state.SkipWithError("not every note was made");
        return;
    }
    Ref<UXWindow> window = UXWindow::make({{0, 0}, kWindow});
    window->makeKeyAndVisible();
    Ref<hxnotestest::TScreen> screen = hxnotestest::TScreen::make();
    Ref<hxnotestest::TBookView> bookView = hxnotestest::TBookView::make(b.root.get());
    // The window, screen and book view are made once outside the timed part. The table is made
    // inside it, so each pass starts with nothing rendered.
    vynTimed(state, "notes table", [&] {
        Ref<HXNotesDetailTableViewController> table = HXNotesDetailTableViewController::make();
        table->setDelegate(screen.get());
        table->setBookViewController(bookView.get());
        table->view()->setFrame({{0, 0}, kWindow});
        window->addSubview(table->view());
        table->reloadWithSections({hxnotestest::section("Lessons", b.notes)});
        while (!table->annotationRenderer()->doneRendering()) OBTestPump::drain();
        // Comes after the renderer has finished, so the layout covers the revealed rows, which are
        // then counted.
        window->layoutIfNeeded();
        if (table->tableView()->numberOfRowsInSection(0) != int64_t(b.notes.size())) state.SkipWithError("not every row was revealed");
        // Takes the table out of the window so that the next pass does not lay out the old one as
        // well.
        table->view()->removeFromSuperview();
    });
    window->setHidden(true);
}
BENCHMARK(NotesDrawnAndRevealedInTheTable)->Unit(benchmark::kMillisecond)->Iterations(3);

void PassagesLaidOutByPango(benchmark::State& state) {
    Book& b = book();
    vynTimed(state, "pango", [&] {
        // The column is made inside the timed part, as the table is, so its setup counts too.
        VynPangoColumn column(kPassageWidth, kFontSize);
        int lines = 0;
        for (const std::string& p : b.passages) lines += column.layOut(p);
        benchmark::DoNotOptimize(lines);
    });
    // Both names must equal the vynTimed labels above. The first is the side whose time is divided
    // by the other's.
    VynRatioReport::shared().compare("notes table", "pango");
}
BENCHMARK(PassagesLaidOutByPango)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace
