// Where annotations lie in a root read from a real package written in the test.
#include "HXDocumentRoot+Annotations.h"

#include "HXDocumentRoot+CFI.h"

#include "app/import/textbook/PFQWContentTesting.h"
#include "app/import/textbook/PFQWTesting.h"
#include "app/textbook/annotations/HXCachedAnnotation.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "app/textbook/model/HXOrivanePubController.h"
#include "app/textbook/model/HXUtilities.h"
#include "app/textbook/model/HXWPStorage.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"

#include <gtest/gtest.h>

// These declarations must stay outside the unnamed namespace; inside it they would name different
// functions, local to this file, and the link would fail.
void obRegisterLibrary_app_import_textbook(OBRegistry&);
void obRegisterLibrary_app_import_css(OBRegistry&);

namespace {

// An annotation of another kind: it answers the engine record's fields by name but is no engine record.
class TForeignRecord : public OBObject {
public:
    // The fields are public so that foreignRecord can fill them directly; the canvas code reaches
    // them only through the selectors registered below.
    std::string location, selected;
    OBRange range{OBNotFound, 0};
    uint64_t page = OBNotFound;
    const std::string& annotationLocation() const { return location; }
    const std::string& annotationSelectedText() const { return selected; }
    OBRange annotationStorageRange() const { return range; }
};

void registerRecords() {
    // The static initializer runs once per process, however many tests and helpers call this, so
    // the class and the importer libraries are not registered again.
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        // Without these names obRespondsToSelector would find nothing on the record, and its
        // location and selected text would read as empty.
        r.def<TForeignRecord, OBObject>("TForeignRecord")
            .exposed("annotationLocation", &TForeignRecord::annotationLocation)
            .exposed("annotationSelectedText", &TForeignRecord::annotationSelectedText)
            .exposed("annotationStorageRange", &TForeignRecord::annotationStorageRange);
        obRegisterLibrary_app_import_textbook(r);  // the importer's folders come after the textbook's
        obRegisterLibrary_app_import_css(r);
        return true;
    }();
    (void)once;
}

// Registration comes first so that the record can be asked by name as soon as it exists.
Ref<TForeignRecord> foreignRecord(std::string location, OBRange range, std::string selected = {}) {
    registerRecords();
    Ref<TForeignRecord> a = adopt(new TForeignRecord());
    a->location = std::move(location);
    a->range = range;
    a->selected = std::move(selected);
    return a;
}

// An engine record: a location, a range and, when known, its stored page.
Ref<HXCachedAnnotation> noteRecord(std::string location, OBRange range, uint64_t page = OBNotFound) {
    registerRecords();
    HXCachedAnnotation::Fields fields;
    fields.annotationType = HXAnnotationKindHighlight;
    // An empty string leaves the field unset, so the record has no location at all rather than an
    // empty one.
    if (!location.empty()) fields.annotationLocation = std::move(location);
    fields.annotationStorageRange = range;
    fields.annotationAbsolutePhysicalPageIndex = page;
    return HXCachedAnnotation::makeWithFields(std::move(fields));
}

// Member order matters: root is built from context, so context must be declared before it.
// Destruction runs in reverse, so root is released before the context and the temporary folder.
struct Book {
    Ref<RVUTemporaryDirectory> temp = RVUTemporaryDirectory::make();
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());

    // A constructor cannot use the ASSERT macros, which return from the function, so a failed read
    // is recorded with EXPECT and the test body still runs.
    Book() {
        registerRecords();
        const std::string folder = textbookfixture::write(textbookfixture::contentPackage(), temp->path() + "/book.folians");
        Ref<OBError> error;
        EXPECT_TRUE(HXOrivanePubController::readAppPubFileToDocumentRoot_url_error(root.get(), folder, &error));
    }
    // The destructor's body runs before the members are released, so pending load operations
    // finish while the root and the package folder still exist.
    ~Book() { root->contentLoadOperationQueue()->waitUntilAllOperationsAreFinished(); }
};

// The part before "!" picks the chapter, the part after it walks into that chapter's content, and
// ":2" is a character offset there.
const std::string kCell = "book#epubcfi(/6/2!/4/4/1:2)";  // "cell " in the first chapter

}  // namespace

TEST(HXDocumentRootAnnotations, AnnotationsLieWhereTheirLocationsSay) {
    Book book;
    // The stored page 7 is independent of the location, so getting 7 back below shows that the
    // record's own page was used.
    Ref<HXCachedAnnotation> noted = noteRecord(kCell, {6, 4}, 7);
    Ref<HXModelStorageAnchor> anchor = modelStorageAnchorForAnnotation(book.root.get(), noted.get());
    ASSERT_TRUE(anchor);
    // The anchor's range comes from the CFI alone; it is not the {6, 4} that the record carries.
    EXPECT_EQ(anchor->range(), modelStorageAnchorForCfi_error(book.root.get(), kCell, nullptr)->range());
    // Comparing with the raw title works because the fixture's title has no spaces or tabs at its
    // ends; the case that needs trimming follows further down.
    EXPECT_EQ(sectionTitleStringForAnnotation(book.root.get(), noted.get()), anchor->contentNode()->title());
    EXPECT_EQ(storageForAnnotation(book.root.get(), noted.get()), anchor->storage());
    EXPECT_EQ(absolutePageIndexForAnnotation(book.root.get(), noted.get()), 7u) << "the stored page, without reflowable pages";
    EXPECT_EQ(storageRangeForAnnotation(book.root.get(), noted.get()), (OBRange{6, 4}));

    // The highlighted text as a storage of its own.
    Ref<RVWPStorage> text = storageWithHighlightTextForAnnotation(book.root.get(), noted.get());
    ASSERT_TRUE(text);
    // The range {6, 4} counts from the start of the whole storage, not from the anchor's position.
    EXPECT_EQ(text->string(), anchor->storage()->substringWithRange({6, 4}));

    // Spaces and tabs go from a section title's ends; line breaks stay.
    anchor->contentNode()->setTitle(" \tCells\n ");
    EXPECT_EQ(sectionTitleStringForAnnotation(book.root.get(), noted.get()), "Cells\n");

    // An orphan: no location and no stored page.
    Ref<HXCachedAnnotation> orphan = noteRecord("", {0, 3});
    EXPECT_EQ(absolutePageIndexForAnnotation(book.root.get(), orphan.get()), OBNotFound);
    // The expected text goes through the same localization, so the check does not depend on the
    // language in use.
    EXPECT_EQ(pageNumberStringForAnnotation(book.root.get(), orphan.get()), HXLocalizedString("-"));
    EXPECT_FALSE(storageForAnnotation(book.root.get(), orphan.get()));
}

TEST(HXDocumentRootAnnotations, AForeignRecordHasNoRangeAndItsTextComesFromTheSelection) {
    Book book;
    Ref<TForeignRecord> foreign = foreignRecord(kCell, {6, 4}, "picked words");
    // The record does answer with {6, 4}, so a not-found range shows that its kind decides, not a
    // missing field.
    EXPECT_EQ(storageRangeForAnnotation(book.root.get(), foreign.get()), (OBRange{OBNotFound, 0}));
    // Declared before the call so that the report made inside it is collected.
    OBAssertionCapture capture;
    Ref<RVWPStorage> text = storageWithHighlightTextForAnnotation(book.root.get(), foreign.get());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->string(), "picked words");
    EXPECT_TRUE(capture.contains("not within storage length"));
    // A range past the storage's end reads nothing of it either.
    Ref<HXCachedAnnotation> past = noteRecord(kCell, {OBNotFound - 1, 5});
    // The location is one below OBNotFound, so the not-found test lets it pass and the comparison
    // with the length has to reject it. The record has no selected text, which leaves the new
    // storage empty.
    EXPECT_EQ(storageWithHighlightTextForAnnotation(book.root.get(), past.get())->string(), "");
}

TEST(HXDocumentRootAnnotations, SharingCopiesNeedTheControllerAndThePropertySourceAnswersTheBooksFacts) {
    Book book;
    {
        OBAssertionCapture capture;
        // The location resolves, so the title and page are worked out first; the copy then fails
        // for want of a controller.
        EXPECT_TRUE(annotationsUpdatedForSharing(book.root.get(), {noteRecord(kCell, {6, 4})}).empty());
        EXPECT_TRUE(capture.contains("updatedAnnotation")) << "no annotation controller to copy them";
    }
    // The foreign record is dropped before the controller matters, so this empty result has a
    // different cause from the one above.
    EXPECT_TRUE(annotationsUpdatedForSharing(book.root.get(), {foreignRecord(kCell, {6, 4})}).empty()) << "skipped";
    auto facts = activityItemPropertySource(book.root.get());
    // Neither key has a branch in the source, so both end at its closing null value. The empty
    // first argument is the activity type, which plays no part.
    EXPECT_TRUE(facts("", "kDXAssetActivityItemProviderPropertyAssetCover").isNull());
    EXPECT_TRUE(facts("", "an unknown key").isNull());
    EXPECT_TRUE(activityItemProvider(book.root.get()));
}
