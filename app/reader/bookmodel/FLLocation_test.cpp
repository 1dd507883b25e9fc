/*
 * Drives the location classes through their stored forms: the nested dictionary, its property
 * list, the flat keyed archive, and the copy made from identity fields. Helpers build one sample
 * of several kinds and a locally registered kind, and the tests rebuild these and compare class,
 * equality and hash. Other cases damage stored data and expect a null location, then check path
 * splitting, key-value reads and single-page ranges. Registration lasts for the process, so the
 * local kind is added once by the test that needs it.
 */
#include "app/reader/bookmodel/FLAnchorPathLocation.h"
#include "app/reader/bookmodel/FLAudioTrackNumberLocation.h"
#include "app/reader/bookmodel/FLEpubCFILocation.h"
#include "app/reader/bookmodel/FLEpubLocation.h"
#include "app/reader/bookmodel/FLPageLocation.h"

#include "platform/core/OBError.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

namespace {

// One dictionary per index, outermost step first: {1, 0} gives two entries with "index" 1 and then
// 0. The tag is "p" for each step, so two paths differ only in length and indexes.
OBArray nodePath(std::initializer_list<int> indexes) {
    OBArray path;
    for (int i : indexes) path.push_back(OBValue::dictionary({{"tagName", "p"}, {"index", i}}));
    return path;
}

// One of each kind, with every field away from its default.
std::vector<Ref<FLLocation>> everyKind() {
    // The CFI entry comes from a parser that may refuse its text, and with a null error pointer it
    // would do so silently; the round-trip test therefore asserts each entry before using it.
    return {
        FLLocation::makeWithOrdinal(4),
        FLPageLocation::makeWithOrdinal_andOffset(3, 12),
        FLAnchorLocation::makeWithOrdinal_anchor(2, "note7"),
        FLAnchorPathLocation::makeWithOrdinal_anchor_andPath(5, "sec2", "text/ch5.xhtml"),
        FLEpubLocation::makeWithOrdinal_startPath_startOffset_endPath_endOffset(6, nodePath({1, 0}), 3,
                                                                                nodePath({2}), 9),
        FLEpubCFILocation::locationForCFI_error("epubcfi(/6/16[c7]!/4/2/1:5)", nullptr),
        FLAudioLocation::makeWithOrdinal_offset(1, 12.5),
        FLAudioTrackNumberLocation::makeWithOrdinal_offset(3, 0.25),
    };
}

// A stand-in for a kind another subsystem registers: a page location with stored
// data that takes no part in its identity.
class TPdfLocation : public FLPageLocation {
public:
    // factoryOf<TPdfLocation>() calls T::make() without arguments, so the class needs its own
    // make() that returns the derived type. The constructor is protected and can only be reached
    // from inside.
    static Ref<TPdfLocation> make() { return adopt(new TPdfLocation()); }
    OBValue serialData;

protected:
    TPdfLocation() : FLPageLocation(0, 0) {}
    // The base must describe itself before this class starts its level. That order puts
    // FLPdfLocation outermost, with FLPageLocation under "super" and FLLocation under that one's
    // "super".
    void describeFields(FLLocationFields& fields) override {
        FLPageLocation::describeFields(fields);
        fields.level("FLPdfLocation");
        // The check runs on values read back, so anything but data rejects the whole location. The
        // final false keeps the field out of equality, hash and copy while it is still stored.
        fields.value("serialData", serialData, [](const OBValue& v) { return v.isData(); }, false);
    }
};

// The static's initializer runs on the first call only, so later calls change nothing. Two
// registrations are needed: the runtime's, which ties the name to the C++ class, and the location
// factory's, which lets a dictionary with this "class" be rebuilt. Both use the name given to
// level().
void registerPdfStandIn() {
    static bool once = [] {
        OBRegistry::shared().def<TPdfLocation, FLPageLocation>("FLPdfLocation");
        FLLocation::registerLocationClass("FLPdfLocation", FLLocation::factoryOf<TPdfLocation>());
        return true;
    }();
    (void)once;
}

}  // namespace

TEST(FLLocation, DictionaryFormsUseTheExactKeysAndNestTheBase) {
    OBDictionary page = FLPageLocation::makeWithOrdinal_andOffset(3, 12)->serializeLocationToDictionary();
    // Comparing the whole value also catches extra keys, which checks of single keys would let
    // through.
    EXPECT_EQ(OBValue(page), OBValue::dictionary({{"class", "FLPageLocation"},
                                                  {"pageOffset", int64_t(12)},
                                                  {"super", OBValue::dictionary({{"class", "FLLocation"},
                                                                                 {"ordinal", int64_t(3)}})}}));
    OBDictionary audio = FLAudioLocation::makeWithOrdinal_offset(1, 12.5)->serializeLocationToDictionary();
    EXPECT_EQ(audio["class"], OBValue("FLAudioLocation"));
    EXPECT_EQ(audio["offset"], OBValue(12.5));
    EXPECT_EQ(audio["super"]["ordinal"], OBValue(1));
    // A track-number location adds nothing but keeps its kind.
    OBDictionary track = FLAudioTrackNumberLocation::makeWithOrdinal_offset(3, 0)->serializeLocationToDictionary();
    EXPECT_EQ(track["class"], OBValue("FLAudioTrackNumberLocation"));
    // The level below is FLLocation, not FLAudioLocation: the track kind puts its own name on the
    // audio level instead of nesting another one.
    EXPECT_EQ(track["super"]["class"], OBValue("FLLocation"));
}

TEST(FLLocation, EveryKindRoundTripsThroughEachStoredFormAndCopy) {
    for (const Ref<FLLocation>& location : everyKind()) {
        ASSERT_TRUE(location);
        SCOPED_TRACE(location->description());
        OBData plist = location->serializeLocationToData();
        // The first eight bytes are the header of a binary property list, so an XML list would
        // fail here although it could be read back too.
        ASSERT_EQ(plist.view().substr(0, 8), "bplist00");
        Ref<OBError> error;
        std::optional<OBData> archive = location->archivedData_error(&error);
        ASSERT_TRUE(archive) << (error ? error->localizedDescription() : "");
        // Four independent routes: the dictionary in memory, the same dictionary as bytes, the
        // flat archive, and the identity fields alone.
        const Ref<FLLocation> rebuilt[] = {
            FLLocation::deserializeLocationFromDictionary(location->serializeLocationToDictionary()),
            FLLocation::deserializeLocationFromData_error(plist, &error),
            FLLocation::unarchivedLocationFromData_error(*archive, &error),
            location->copy(),
        };
        for (const Ref<FLLocation>& back : rebuilt) {
            ASSERT_TRUE(back) << (error ? error->localizedDescription() : "");
            // A route that handed back the original object would pass the other checks, so the
            // addresses must differ.
            EXPECT_NE(back.get(), location.get());
            EXPECT_EQ(obClassNameOf(back.get()), obClassNameOf(location.get()));
            EXPECT_TRUE(back->isEqual(location.get()));
            EXPECT_EQ(back->hash(), location->hash());
        }
    }
}

TEST(FLLocation, ArchivesKeepFieldsFlatAndTakeLocationsWithPlainValuesOnly) {
    OBData archive = *FLPageLocation::makeWithOrdinal_andOffset(3, 12)->archivedData_error(nullptr);
    OBValue plist = OBPropertyListSerialization::propertyListWithData_options_format_error(archive, 0, nullptr, nullptr);
    // The object's entry holds the bases' keys beside its own.
    auto entryWith = [](OBValue& plist, std::string_view key) -> OBValue* {
        // A keyed archive keeps its objects in the "$objects" array, where strings and class
        // records sit beside the location, hence the type test before the key lookup. The returned
        // pointer leads into the given plist and is good only while that plist lives unchanged.
        for (OBValue& entry : plist.mutableDictionary().findMutable("$objects")->mutableArray())
            if (entry.isDictionary() && entry.dictionary().contains(key)) return &entry;
        return nullptr;
    };
    OBValue* entry = entryWith(plist, "pageOffset");
    ASSERT_TRUE(entry);
    EXPECT_EQ((*entry)["ordinal"], OBValue(3));
    EXPECT_EQ((*entry)["pageOffset"], OBValue(12));

    // Each change is made on a deep copy, so cases don't affect one another. The entry is looked
    // up again in the copy, before the change, which may then retype or erase keys.
    auto tampered = [&](std::function<void(OBDictionary&)> change) {
        OBValue copy = plist.deepCopy();
        change(entryWith(copy, "pageOffset")->mutableDictionary());
        return *OBPropertyListSerialization::dataWithPropertyList_format_options_error(copy, OBPropertyListBinaryFormat_v1_0,
                                                                                      0, nullptr);
    };
    // In order: a string where a number belongs, a base key gone, a well-formed archive whose root
    // is a string rather than a location, and bytes that are no archive.
    const OBData rejected[] = {
        tampered([](OBDictionary& d) { d.set("pageOffset", "12"); }),
        tampered([](OBDictionary& d) { d.erase("ordinal"); }),
        *OBKeyedArchiver::archivedDataWithRootObject_requiringSecureCoding_error(OBValue("FLPageLocation"), true, nullptr),
        OBData::fromString("not an archive"),
    };
    for (const OBData& data : rejected) {
        // Declared inside the loop so that an error left by one case cannot satisfy the next.
        Ref<OBError> error;
        EXPECT_FALSE(FLLocation::unarchivedLocationFromData_error(data, &error));
        EXPECT_TRUE(error);
    }
    Ref<OBError> error;
    // The header is right but the 15 bytes are too short to hold a binary list's 32-byte trailer,
    // so looking at the header alone would not be enough.
    EXPECT_FALSE(FLLocation::deserializeLocationFromData_error(OBData::fromString("bplist00garbage"), &error));
    EXPECT_TRUE(error);
}

TEST(FLLocation, PageLocationEqualityHashAndCopyUseOrdinalAndOffset) {
    auto a = FLPageLocation::makeWithOrdinal_andOffset(2, 5);
    struct Case {
        Ref<FLLocation> other;
        bool equal;
    };
    const Case table[] = {
        {FLPageLocation::makeWithOrdinal_andOffset(2, 5), true},
        {FLPageLocation::makeWithOrdinal_andOffset(2, 6), false},
        {FLPageLocation::makeWithOrdinal_andOffset(3, 5), false},
        {FLLocation::makeWithOrdinal(2), false},  // another class
    };
    for (const Case& c : table) {
        EXPECT_EQ(a->isEqual(c.other.get()), c.equal) << c.other->description();
        // Asked from both sides because the last row's ordinals are both 2: a plain location that
        // compared only its own field would call the page location equal.
        EXPECT_EQ(c.other->isEqual(a.get()), c.equal);
        // Unequal locations may share a hash, so hashes are compared for the equal row only.
        if (c.equal) {
            EXPECT_EQ(a->hash(), c.other->hash());
        }
    }
    Ref<FLLocation> copy = a->copy();
    copy->setOrdinal(9);  // the copy is independent
    EXPECT_EQ(a->ordinal(), 2);
    EXPECT_EQ(obClassNameOf(copy.get()), "FLPageLocation");
}

TEST(FLLocation, TheExactClassTellsAWholeDocumentFromASubclass) {
    EXPECT_TRUE(FLLocation::makeWithOrdinal(1)->isOrdinalOnlyLocation());
    // The answer depends on the runtime class, not on which fields are set: a page location made
    // from an ordinal alone is still no whole document.
    EXPECT_FALSE(FLPageLocation::makeWithOrdinal(1)->isOrdinalOnlyLocation());
    EXPECT_FALSE(FLAudioTrackNumberLocation::make()->isOrdinalOnlyLocation());
}

TEST(FLLocation, KeyValueReadsAnswerWhatTheKindHas) {
    auto page = FLPageLocation::makeWithOrdinal_andOffset(3, 7);
    EXPECT_EQ(obValueForKey(page.get(), "ordinal"), OBValue(3));
    EXPECT_EQ(obValueForKey(page.get(), "pageOffset"), OBValue(7));
    // Readers ask whether a location answers "cfi", "anchor" or "pageOffset" before reading it.
    OBSel cfi = obSel("cfi"), anchor = obSel("anchor"), pageOffset = obSel("pageOffset");
    auto whole = FLLocation::makeWithOrdinal(1);
    EXPECT_FALSE(obRespondsToSelector(whole.get(), cfi) || obRespondsToSelector(whole.get(), anchor) ||
                 obRespondsToSelector(whole.get(), pageOffset));
    auto path = FLAnchorPathLocation::makeWithPath("text/ch1.xhtml#fn3");
    EXPECT_TRUE(obRespondsToSelector(path.get(), anchor));
    EXPECT_EQ(obValueForKey(path.get(), "anchor"), OBValue("fn3"));
    // Responding to "anchor" belongs to the class, having one to the object: with no number sign
    // the read gives null, not an empty string.
    EXPECT_TRUE(obValueForKey(FLAnchorPathLocation::makeWithPath("text/ch1.xhtml").get(), "anchor").isNull());
    auto cfiLocation = FLEpubCFILocation::locationForCFI_error("epubcfi(/6/4!/2)", nullptr);
    EXPECT_EQ(obValueForKey(cfiLocation.get(), "cfi"), OBValue("epubcfi(/6/4!/2)"));
}

TEST(FLAnchorPathLocation, SplitsThePathAtTheNumberSign) {
    struct Case {
        const char* text;
        const char* path;
        const char* anchor;
    };
    // Only the first number sign splits, so "a.xhtml#b#c" keeps "b#c" as its anchor.
    const Case table[] = {
        {"text/ch1.xhtml#p3", "text/ch1.xhtml", "p3"},
        {"text/ch1.xhtml", "text/ch1.xhtml", ""},
        {"#only", "", "only"},
        {"a.xhtml#b#c", "a.xhtml", "b#c"},
    };
    for (const Case& c : table) {
        auto location = FLAnchorPathLocation::makeWithPath(c.text);
        EXPECT_EQ(location->path(), c.path);
        EXPECT_EQ(location->anchor(), c.anchor);
        // A path alone doesn't tell the ordinal; -1 keeps such a location apart from ordinal 0,
        // which FLLocation::make() gives.
        EXPECT_EQ(location->ordinal(), -1);
    }
}

TEST(FLEpubLocation, SinglePageModeNarrowsLongRangesToTheirLastPage) {
    auto location = FLEpubLocation::make();
    const OBRange threePages{4, 3}, onePage{4, 1}, notFound{OBNotFound, 3};
    EXPECT_EQ(location->adjustRangeForSinglePageMode(threePages), threePages);
    location->setSinglePage(true);
    // {4, 3} covers pages 4, 5 and 6, and the last is 4 + 3 - 1 = 6.
    EXPECT_EQ(location->adjustRangeForSinglePageMode(threePages), (OBRange{6, 1}));
    EXPECT_EQ(location->adjustRangeForSinglePageMode(onePage), onePage);
    // The length of 3 is deliberate: it would qualify for narrowing, but arithmetic on the
    // not-found start would give a meaningless page.
    EXPECT_EQ(location->adjustRangeForSinglePageMode(notFound), notFound);
}

TEST(FLLocation, TheFactoryRebuildsOnlyRegisteredKindsWithWellTypedValues) {
    // Must precede the reads below, since an unregistered "class" yields null.
    registerPdfStandIn();
    auto pdf = TPdfLocation::make();
    pdf->setPageOffset(8);
    pdf->serialData = OBData::fromString("xyz");
    OBDictionary stored = pdf->serializeLocationToDictionary();
    EXPECT_EQ(stored["class"], OBValue("FLPdfLocation"));
    EXPECT_EQ(stored["super"]["class"], OBValue("FLPageLocation"));
    EXPECT_EQ(stored["super"]["super"]["class"], OBValue("FLLocation"));
    Ref<TPdfLocation> rebuilt = obCast<TPdfLocation>(FLLocation::deserializeLocationFromDictionary(stored));
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(rebuilt->pageOffset(), 8);
    EXPECT_EQ(rebuilt->serialData, OBValue(OBData::fromString("xyz")));
    // Its data is stored but is not part of its identity: equal without it, not copied.
    rebuilt->serialData = OBData::fromString("other");
    EXPECT_TRUE(rebuilt->isEqual(pdf.get()));
    EXPECT_EQ(rebuilt->hash(), pdf->hash());
    EXPECT_TRUE(obCast<TPdfLocation>(pdf->copy())->serialData.isNull());
    // The archive carries the data beside the bases' keys.
    Ref<TPdfLocation> unarchived = obCast<TPdfLocation>(FLLocation::unarchivedLocationFromData_error(*pdf->archivedData_error(nullptr), nullptr));
    ASSERT_TRUE(unarchived);
    EXPECT_EQ(unarchived->serialData, OBValue(OBData::fromString("xyz")));

    auto deep = [] {
        OBDictionary d{{"class", "FLLocation"}, {"ordinal", 1}};
        // Ends with 1001 nested dictionaries against the limit of 8 in kMaxDictionaryDepth.
        for (int i = 0; i < 1000; ++i) d = OBDictionary{{"class", "FLPageLocation"}, {"pageOffset", 0}, {"super", d}};
        return d;
    }();
    const OBDictionary page{{"class", "FLPageLocation"},
                            {"pageOffset", 2},
                            {"super", OBValue::dictionary({{"class", "FLLocation"}, {"ordinal", 1}})}};
    // Replaces one key in a copy of `page`, so a rejected row points at that key.
    auto with = [&](std::string key, OBValue value) {
        OBDictionary d = page;
        d.set(std::move(key), std::move(value));
        return d;
    };
    // UINT64_MAX has no int64_t value and a plain cast would turn it into -1, so it must be
    // refused. The CFI row has correctly typed fields; its path is what fails, as the odd step 3
    // does not address an element. In the FLEpubLocation row "startPath" is a string instead of an
    // array.
    const OBDictionary rejected[] = {
        {},
        {{"ordinal", 1}},                                    // no class
        {{"class", "OBObject"}, {"ordinal", 1}},             // a class, but not an allowed kind
        {{"class", "FLHistoryEntity"}, {"ordinal", 1}},
        {{"class", "FLLocation"}},                           // missing value
        {{"class", "FLLocation"}, {"ordinal", "3"}},         // wrong type
        {{"class", "FLLocation"}, {"ordinal", 1.5}},
        with("pageOffset", OBValue()),
        with("super", OBValue("FLLocation")),
        with("super", OBValue::dictionary({{"class", "FLLocation"}, {"ordinal", OBValue(uint64_t(UINT64_MAX))}})),
        {{"class", "FLEpubCFILocation"}, {"cfi", "epubcfi(/6/3!/2)"}, {"super", page["super"]}},
        {{"class", "FLEpubLocation"}, {"startPath", "x"}, {"startOffset", 0}, {"endPath", OBArray{}},
         {"endOffset", 0}, {"super", page["super"]}},
        deep,
    };
    // The message is cut at 200 characters because the deep case would print a thousand levels.
    for (const OBDictionary& d : rejected) EXPECT_FALSE(FLLocation::deserializeLocationFromDictionary(d)) << OBValue(d).description().substr(0, 200);
    // An integral real from another writer still reads as an ordinal.
    EXPECT_TRUE(FLLocation::deserializeLocationFromDictionary(OBDictionary{{"class", "FLLocation"}, {"ordinal", 2.0}}));
}
