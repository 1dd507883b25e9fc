/*
 * Builds a complete document from generated lessons, lets tests annotate it, and takes it down
 * again in order. Book writes the package, names the lessons, supplies the annotation store and
 * loads the root; highlight() then goes through a lesson's storage to the annotation controller.
 * TScreen and TBookView answer the table with fixed values and keep what they were told, for tests
 * to inspect afterwards. Classes reached by name are registered once per process, before their
 * first instance. The reading step and the set of failing entries are shared by the whole process,
 * not held by a Book.
 */
#pragma once
// For the notes tests: a book of one chapter of lessons over a package the test writes, its annotations in a
// store file of the test's, highlights and notes made through the annotation controller; the notes screen's
// stand-in (table delegate, sizing delegate) and the book view's (the root and the page numbers).

#include "HXNotesDetailSizingDelegate.h"
#include "HXNotesDetailTableViewControllerDelegate.h"
#include "HXNotesViewSection.h"

#include "app/textbook/annotations/HXAnnotationController.h"
#include "app/textbook/annotations/HXCachedAnnotation.h"
#include "app/textbook/model/HXBookDescription.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContentLoadOperation.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelTesting.h"
#include "app/textbook/model/HXPresentationType.h"
#include "app/textbook/model/HXWPStorage.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/ui/UXViewController.h"

#include <atomic>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace hxnotestest {

// The ID is the same for each Book, so a second opening over the same folder presents itself as
// the same book.
class TAsset : public OBObject {
public:
    std::string assetID() const { return "BOOK-NOTES"; }
};

// Lessons whose entries fail to read from now on.
inline std::set<std::string>& failingEntries() {
    // One set for the whole test program, and closing a Book does not empty it. A test that adds a
    // path has to remove it, or later tests will fail to read that lesson too.
    static std::set<std::string> entries;
    return entries;
}

inline bool readOrFail(HXModelContentLoadOperation* operation, HXModelContentLoadOperation::DocumentForm form, HXContentLoadResult& result) {
    // The set is consulted at each read, so a lesson can be made to fail after the book was
    // opened. The result is left untouched in that case.
    if (failingEntries().count(operation->contentNode()->orivanePubRelativePath())) return false;
    return hxmodeltest::readPagedBodies(operation, form, result);
}

// Members are destroyed in reverse order: storages, lessons and annotations go before the root and
// its context, and the folder's reference goes last. Keep the declarations in this order.
struct Book {
    Ref<RVUTemporaryDirectory> folder;
    // Has to stand before root, whose initializer uses it.
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    Ref<HXAnnotationController> annotations;
    std::vector<Ref<HXModelContentNode>> lessons;

    // Over a package folder of an earlier opening when given: the lessons keep their GUIDs and the store.
    explicit Book(int lessonCount, Ref<RVUTemporaryDirectory> package = nullptr, int chapters = 1)
        : folder(package ? package : RVUTemporaryDirectory::make()) {
        // A function-local static runs its initializer once, so the class is registered a single
        // time however many Books a test program makes.
        static bool once = [] {
            OBRegistry::shared().def<TAsset, OBObject>("TNotesAsset").exposed("assetID", &TAsset::assetID);
            return true;
        }();
        (void)once;
        hxmodeltest::registerCFIReader();
        // Set before the document loads, so that its lesson reads go through readOrFail from the
        // start.
        HXModelContentLoadOperation::setReadingStep(readOrFail);
        hxmodeltest::buildChapters(root.get(), folder->path(), chapters, lessonCount);
        // The counter runs on across chapters, so a GUID depends on the lesson's position in the
        // book alone. With two lessons per chapter, the second chapter's first lesson ends in
        // 000000000002. Reopening a package with other counts would give the GUIDs to other
        // lessons.
        int i = 0;
        auto* top = dynamic_cast<HXModelContainerNode*>(root->rootNode().get());
        for (const Ref<HXModelNode>& chapter : top->children())
            for (const Ref<HXModelNode>& lesson : dynamic_cast<HXModelContainerNode*>(chapter.get())->children())
                lesson->setNodeGUID(obStringWithFormat("{00000000-0000-4000-8000-%012d}", i++));
        root->setBookDescription(HXBookDescription::makeWithAsset_summary(adopt(new TAsset()), {}));
        // The store lies inside the package folder, so whoever keeps the folder keeps the notes,
        // and they go when the temporary folder does.
        root->setSuppliedAnnotationProvider(DXAnnotationProvider::makeWithStorePath(folder->path() + "/DXAnnotations.sqlite", nullptr));
        root->documentDidLoad();
        annotations = Ref<HXAnnotationController>(dynamic_cast<HXAnnotationController*>(root->annotationController().get()));
        // In book order over all chapters; highlight() takes its lesson number from this list.
        lessons = root->navigationModel()->contentNodes();
    }
    ~Book() {
        // The order matters: the root is told to close, then loads still under way finish while
        // the root and the reading step exist, and the step is reset last.
        root->willClose();
        root->contentLoadOperationQueue()->waitUntilAllOperationsAreFinished();
        HXModelContentLoadOperation::setReadingStep({});
    }
    HXWPStorage* storageOf(HXModelContentNode* node) {
        // Holding the reference here keeps the returned plain pointer valid until the Book is
        // destroyed. Growing the vector moves the references, not the storages.
        _storages.push_back(node->bodyStorageForPresentationType(HXPresentationType::paginatedPresentationTypeInContext(context.get()).get()));
        return _storages.back().get();
    }
    // A highlight of the lesson's text, with a note when one is given.
    Ref<HXCachedAnnotation> highlight(size_t lesson, OBRange range, int32_t style, std::string note = {}) {
        // The lesson number is not checked and must be below lessons.size().
        HXWPStorage* storage = storageOf(lessons[lesson].get());
        Ref<HXCachedAnnotation> a =
            annotations->addAnnotationForStorage_range_contentNode_style_undoContext(storage, range, lessons[lesson].get(), style, {});
        // The annotation returned by the note change replaces the first one, so callers should use
        // the result. If adding failed, the note is skipped and null is returned.
        if (a && !note.empty()) a = annotations->modifyAnnotation_withNoteText_undoContext(a.get(), note, {});
        return a;
    }

private:
    std::vector<Ref<HXWPStorage>> _storages;
};

// The notes screen as the table sees it.
class TScreen : public OBObject, public HXNotesDetailTableViewControllerDelegate, public HXNotesDetailSizingDelegate {
public:
    static Ref<TScreen> make() {
        // Registered before the first instance is made, with the delegate protocol's name, so that
        // a lookup by protocol name finds it.
        static bool once = [] {
            OBRegistry::shared().def<TScreen, OBObject>("TNotesScreen").adopts("HXNotesDetailTableViewControllerDelegate");
            return true;
        }();
        (void)once;
        return adopt(new TScreen());
    }
    // Each call makes a new, empty controller; what a test can compare is the note recorded here.
    Ref<UXViewController> tableViewController_previewViewControllerForNote(HXNotesDetailTableViewController*, HXCachedAnnotation* n) override {
        previewed.push_back(Ref<HXCachedAnnotation>(n));
        return UXViewController::make();
    }
    void tableViewController_didSelectNote(HXNotesDetailTableViewController*, HXCachedAnnotation* n) override {
        selected.push_back(Ref<HXCachedAnnotation>(n));
    }
    void tableViewControllerDidChangeSelection(HXNotesDetailTableViewController*) override { ++selectionChanges; }
    void tableViewControllerDidDeleteNote(HXNotesDetailTableViewController*) override {}
    void tableViewController_navigateToNote(HXNotesDetailTableViewController*, HXCachedAnnotation* n) override {
        navigated.push_back(Ref<HXCachedAnnotation>(n));
    }
    void tableViewController_searchBookForText(HXNotesDetailTableViewController*, const std::string& text) override {
        searched.push_back(text);
    }
    void tableViewController_didLoadContentNode(HXNotesDetailTableViewController*, HXModelContentNode*) override { ++loadedNodes; }
    // Each flag is kept in order, so a test can see that a start was followed by an end, not just
    // the last state.
    void tableViewController_renderingInProgress(HXNotesDetailTableViewController*, bool on) override { rendering.push_back(on); }

    // These sizes depend on neither the device nor the table's width, so a test can work out the
    // expected layout by hand.
    GFFloat marginAboveNote() override { return 8; }
    GFFloat rightMargin() override { return 58; }
    GFFloat marginAboveSeparator() override { return 18; }
    GFFloat highlightColorBarDescent() override { return 4; }
    GFFloat sectionTitleHeight() override { return 44; }
    GFFloat chapterTitleHeightForAllChapters() override { return 40; }
    GFFloat sectionTitleHeightForAllChapters() override { return 30; }
    GFFloat highlightEditingWidthAdjustment() override { return 38; }
    GFFloat highlightLeftInset() override { return 61; }
    GFFloat highlightRightInset() override { return 58; }
    GFFloat firstNoteBelowSectionAdjustment() override { return 6; }
    GFFloat cellMargin() override { return 34; }
    GFFloat activityIndicatorCellHeight() override { return 50; }
    int64_t maxLines() override { return 0; }
    int64_t maxNoteLabelLines() override { return 0; }
    GFFloat noteLabelHorizontalInset() override { return 61; }
    GFFloat colorBarHorizontalInset() override { return 47; }
    GFFloat dateLabelHorizontalInset() override { return 34; }

    // Strong references, in call order: a note can still be examined after the table has let go of
    // it.
    std::vector<Ref<HXCachedAnnotation>> previewed, selected, navigated;
    std::vector<std::string> searched;
    std::vector<bool> rendering;
    int selectionChanges = 0;
    int loadedNodes = 0;
};

// The book view as the table reaches it by name: its root and the page numbers.
class TBookView : public OBObject {
public:
    static Ref<TBookView> make(HXDocumentRoot* root) {
        static bool once = [] {
            // The table calls these by their exact names, colons included; a method renamed here
            // without its string would still be reached under the old name.
            OBRegistry::shared()
                .def<TBookView, OBObject>("TNotesBookView")
                .exposed("documentRoot", &TBookView::documentRoot)
                .exposed("pageNumberStringForAnnotation:", &TBookView::pageNumberStringForAnnotation)
                .exposed("recordOutgoingMajorNavigationJump", &TBookView::recordOutgoingMajorNavigationJump)
                .exposed("navigateFromNotesViewToAnchorInDVC:completion:", &TBookView::navigateFromNotesViewToAnchorInDVC_completion)
                .exposed("hideFullscreenNotesView:andSearchForText:completion:", &TBookView::hideFullscreenNotesView_andSearchForText_completion);
            return true;
        }();
        (void)once;
        auto b = adopt(new TBookView());
        // A strong reference, so the root lives at least as long as this view.
        b->root = Ref<HXDocumentRoot>(root);
        return b;
    }
    Ref<OBObject> documentRoot() { return root; }
    // The same page whatever the annotation, which keeps expected texts constant.
    std::string pageNumberStringForAnnotation(OBObject*) { return "12"; }
    void recordOutgoingMajorNavigationJump() { ++jumps; }
    void navigateFromNotesViewToAnchorInDVC_completion(OBObject* anchor, std::function<void()> completion) {
        anchors.push_back(Ref<OBObject>(anchor));
        // Runs before the call returns, so the anchor is recorded and the follow-up work done by
        // the time the test looks.
        if (completion) completion();
    }
    // Records the text alone; the completion is not run, so nothing that waits for it will happen.
    void hideFullscreenNotesView_andSearchForText_completion(OBObject*, std::string text, std::function<void(bool)>) { searches.push_back(text); }
    Ref<HXDocumentRoot> root;
    std::vector<Ref<OBObject>> anchors;
    std::vector<std::string> searches;
    int jumps = 0;
};

// The chapter title is left at its default, for tests that need a plain section.
inline Ref<HXNotesViewSection> section(std::string title, HXNotesViewSection::Notes notes) {
    return HXNotesViewSection::makeWithTitle_notes_chapterTitle(std::move(title), std::move(notes));
}

}  // namespace hxnotestest
