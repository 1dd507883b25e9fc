#include "FLFlowingBookViewController.h"

#include "FLEpubReaderTesting.h"

#include "app/reader/bookmodel/FLPageLocation.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

namespace {

// A search hit: its document and place, as the search screen gives them.
class TSearchHit : public OBObject {
public:
    Ref<FLLocation> place;
    FLLocation* location() { return place.get(); }
    int64_t ordinal() { return place ? place->ordinal() : -1; }
    static Ref<TSearchHit> make(Ref<FLLocation> place) {
        // The initializer of a static local runs once per process, so the class is registered a
        // single time, however many hits are made.
        static bool once = [] {
            OBRegistry::shared()
                .def<TSearchHit, OBObject>("TSearchHit")
                .exposed("location", &TSearchHit::location)
                .exposed("ordinal", &TSearchHit::ordinal);
            return true;
        }();
        (void)once;
        // Registration has to come first, because the reader reaches both accessors by selector
        // name.
        Ref<TSearchHit> hit = adopt(new TSearchHit());
        hit->place = std::move(place);
        return hit;
    }
};

using SectionsReaderTest = epubreadertest::ReaderFixture;

TEST_F(SectionsReaderTest, ASearchHitIsMarkedOnlyInTheDocumentShownAndBecomesThePlace) {
    show(writeBook("sections-search", "").get());
    Ref<FLLocation> elsewhere = FLPageLocation::makeWithOrdinal_andOffset(2, 0);
    reader->highlightSearchResult(TSearchHit::make(elsewhere).get());
    EXPECT_EQ(content()->searchLocation(), nullptr) << "a hit in a document not shown changes nothing";
    EXPECT_NE(reader->location(), elsewhere.get());

    Ref<FLLocation> here = FLPageLocation::makeWithOrdinal_andOffset(0, 1);
    Ref<TSearchHit> hit = TSearchHit::make(here);
    reader->highlightSearchResult(hit.get());
    EXPECT_EQ(content()->searchLocation(), here.get());
    EXPECT_EQ(reader->location(), here.get());
    // The hit stays marked as the pages change.
    content()->clearSearchLocation();
    // The mark was cleared just above, so finding it again proves that didChangeContent reapplies
    // the stored result.
    reader->setSearchResult(hit.get());
    reader->didChangeContent();
    EXPECT_EQ(content()->searchLocation(), here.get());
    EXPECT_FALSE(reader->shouldForceJumpOnSearch()) << "one document in pages";
}

}  // namespace
