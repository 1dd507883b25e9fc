#pragma once
// Test support of the directory screens: one shown in a window over a real
// book, with a book database and an annotation store made for the test.

#include "app/reader/bookmodel/FLBookDatabaseTesting.h"
#include "app/reader/bookmodel/FLLocation.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXWindow.h"

#include <gtest/gtest.h>

namespace toctest {

// A directory screen of one of the real book's kinds, shown in a window, over a book database and annotation store.
template <class List>
class DirectoryFixture : public UXToolkitTest {
protected:
    bookdbtest::BookDatabase db;
    Ref<DXBookInfo> book = db.openFixture("F1-reflowable");
    Ref<UXWindow> window;
    Ref<List> list;

    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        list = nullptr;
        UXToolkitTest::TearDown();
    }
    void show(int64_t type) {
        ASSERT_NE(book, nullptr);
        list = List::make();
        list->setTocContentType(type);
        list->setBook(book.get());
        window = makeVisibleWindow({768, 1024});
        window->setRootViewController(list.get());
        window->layoutIfNeeded();
    }
    Ref<DXAnnotation> annotate(int32_t type, int64_t ordinal, const std::string& text, const std::string& note = {}) {
        Ref<DXAnnotation> a = book->addAnnotation_location_selectedText_representativeText(type, FLLocation::makeWithOrdinal(ordinal).get(),
                                                                                          text, text);
        if (a && !note.empty()) a->setAnnotationNote(note);
        db.annotations->saveManagedObjectContext(book->annotationsManagedObjectContext());
        return a;
    }
    // Whether the store itself holds the annotation as deleted, read afresh.
    bool storedAsDeleted(DXAnnotation* annotation) {
        Ref<OBManagedObjectContext> fresh = db.annotations->newManagedObjectContext();
        Ref<OBFetchRequest> request = OBFetchRequest::fetchRequestWithEntityName("DXAnnotation");
        request->setPredicate(OBPredicate::predicateWithFormat("annotationUuid == %@", annotation->annotationUuid()));
        const OBValue found = fresh->executeFetchRequest_error(request.get(), nullptr);
        EXPECT_EQ(found.array().size(), 1u);
        auto stored = found.array().empty() ? nullptr : obCast<DXAnnotation>(found.array().front().object());
        return stored && stored->isAnnotationDeleted();
    }
};

}  // namespace toctest
