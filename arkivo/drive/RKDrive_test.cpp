/*
 * Tests what RKDrive builds on its primitives: the recursive walk, the usage sums and the
 * single-item upload. A small drive answers listings from a table in memory and many-items uploads
 * from preset fields, so a test changes the table or the fields and then calls the base's methods.
 * Most tests start from the same three-level tree, and their expected orders and sums come from
 * it. The last two check primitives that the table drive leaves out, called directly and by
 * selector name.
 */
#include "arkivo/drive/RKDrive.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBException.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKError.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Builds the attributes of one listing entry. Folders leave the size at 0.
OBDictionary item(std::string_view type, int64_t size = 0) {
    return OBDictionary{{std::string(OBFileType), OBValue(type)}, {std::string(OBFileSize), OBValue(size)}};
}

// A drive whose folders are a table of listings; many-items requests answer what the test set.
class TTableDrive : public RKDrive {
public:
    // Keyed by the whole path, such as "B/a/b". A path without a key fails as not found, so
    // erasing a key makes that listing fail while its parent still names the folder.
    std::map<std::string, OBDictionary> folders;
    bool answer = true;
    Ref<OBError> answerError;
    OBDictionary answerResults;

    std::optional<OBDictionary> contentsOfDirectoryAtPath_options_error(const std::string& path, const OBDictionary&,
                                                                        Ref<OBError>* error) override {
        auto found = folders.find(path);
        if (found != folders.end()) return found->second;
        obSetError(error, RKError::errorWithCode_path_format(RKErrorCodeNotFound, path, "No folder %@", path));
        return std::nullopt;
    }
    bool uploadFilesAtPaths_options_results_error(const OBDictionary&, const OBDictionary&, OBDictionary* results,
                                                  Ref<OBError>* error) override {
        // The results go out whether the answer is success or failure, so a failing request can
        // give both an error and results per item.
        if (results) *results = answerResults;
        if (!answer) obSetError(error, answerError);
        return answer;
    }
};

void registerTestClasses() {
    // The static's initialiser runs on the first call and not again, so the class is registered
    // once although tree() calls this for each drive it makes.
    static bool once = [] {
        OBRegistry::shared().def<TTableDrive, RKDrive>("TTableDrive").factory(nullptr);
        return true;
    }();
    (void)once;
}

// Three regular files of 10, 5 and 1 bytes lie on three levels. The entry "l" is of unknown type
// with size 99, so a sum that wrongly took it in would show at once.
Ref<TTableDrive> tree() {
    registerTestClasses();
    auto d = adopt(new TTableDrive);
    d->folders["B"] = {{"a", OBValue(item(OBFileTypeDirectory))},
                       {"f", OBValue(item(OBFileTypeRegular, 10))},
                       {"l", OBValue(item(OBFileTypeUnknown, 99))}};
    d->folders["B/a"] = {{"b", OBValue(item(OBFileTypeDirectory))}, {"g", OBValue(item(OBFileTypeRegular, 5))}};
    d->folders["B/a/b"] = {{"h", OBValue(item(OBFileTypeRegular, 1))}};
    return d;
}

}  // namespace

TEST(RKDrive, AWalkVisitsEachFolderRightAfterItsEntryAndACancelEndsItWhole) {
    auto drive = tree();
    std::vector<std::string> seen;
    EXPECT_FALSE(drive->enumerateContentsOfDirectoryAtPath_options_foundItem("B", {}, [&](const std::string& name, const OBDictionary&) {
        seen.push_back(name);
        return true;
    }));
    // "a" is followed by its contents ("b", then "h" inside it, then "g") before "f" and "l" of
    // the top folder.
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "h", "g", "f", "l"}));

    seen.clear();
    Ref<OBError> error = drive->enumerateContentsOfDirectoryAtPath_options_foundItem(
        "B", {}, [&](const std::string& name, const OBDictionary&) {
            seen.push_back(name);
            // Refusing "h", two folders down, must stop the outer levels too: "g", "f" and "l" are
            // not seen after it.
            return name != "h";
        });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), 1);
    EXPECT_EQ(error->localizedDescription(), "Enumeration canceled");
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "h"}));

    // "B/a" still lists "b", so the walk tries to enter a folder whose listing now fails.
    drive->folders.erase("B/a/b");
    error = drive->enumerateContentsOfDirectoryAtPath_options_foundItem("B", {}, [](const std::string&, const OBDictionary&) { return true; });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), 4) << "the listing's error comes back unchanged";
}

TEST(RKDrive, UsageAddsOnlyRegularFilesToTheCallersCounters) {
    auto drive = tree();
    // The counters start above zero to show that the method adds to them and does not reset them.
    uint64_t count = 100, size = 1000;
    Ref<OBError> error;
    EXPECT_TRUE(drive->usageOfDirectoryAtPath_count_size_options_error("B", &count, &size, {}, &error));
    // 100 + 3 files gives 103, and 1000 + 10 + 5 + 1 gives 1016. Folders and the 99 bytes of "l"
    // are left out.
    EXPECT_EQ(count, 103u);
    EXPECT_EQ(size, 1016u);
    drive->folders.erase("B/a/b");
    EXPECT_FALSE(drive->usageOfDirectoryAtPath_count_size_options_error("B", &count, &size, {}, &error));
    EXPECT_EQ(error->code(), 4);
}

// A hostile host's listing: names that climb or nest, nesting without end, sizes that would wrap.
TEST(RKDrive, HostileListingsAreRefusedAndSumsSaturate) {
    // Each case fills the table of an emptied drive. Both the usage sum and the walk must then
    // fail with the malformed code, even though the walk's callback accepts whatever it is given.
    struct Case {
        const char* name;
        std::function<void(TTableDrive&)> listing;
    } cases[] = {
        {"dot dot", [](TTableDrive& d) { d.folders["B"] = {{"..", OBValue(item(OBFileTypeDirectory))}}; }},
        {"dot", [](TTableDrive& d) { d.folders["B"] = {{".", OBValue(item(OBFileTypeDirectory))}}; }},
        {"slash", [](TTableDrive& d) { d.folders["B"] = {{"x/y", OBValue(item(OBFileTypeRegular, 1))}}; }},
        {"without end",
         [](TTableDrive& d) {
             std::string path = "B";
             // Lists a folder "d" in "B" and in 99 folders nested below it. The table does end
             // there, so a walk that went all the way down would get not found; the malformed code
             // expected below shows that the depth is refused earlier.
             for (int i = 0; i < 100; ++i, path += "/d") d.folders[path] = {{"d", OBValue(item(OBFileTypeDirectory))}};
         }},
    };
    for (const Case& c : cases) {
        auto drive = tree();
        // Drops the standard tree, so that the case's own listing is the one thing the drive can
        // answer.
        drive->folders.clear();
        c.listing(*drive);
        uint64_t count = 0, size = 0;
        Ref<OBError> error;
        EXPECT_FALSE(drive->usageOfDirectoryAtPath_count_size_options_error("B", &count, &size, {}, &error)) << c.name;
        EXPECT_EQ(error ? error->code() : 0, RKErrorCodeMalformed) << c.name;
        error = drive->enumerateContentsOfDirectoryAtPath_options_foundItem("B", {}, [](const std::string&, const OBDictionary&) { return true; });
        EXPECT_EQ(error ? error->code() : 0, RKErrorCodeMalformed) << c.name;
    }
    auto drive = tree();
    // Three files are needed to pass the limit: two of INT64_MAX add up to UINT64_MAX - 1, which
    // still fits, and the third would wrap. The sum must stop at UINT64_MAX and the call still
    // succeed.
    drive->folders["B"] = {{"f", OBValue(item(OBFileTypeRegular, INT64_MAX))}, {"g", OBValue(item(OBFileTypeRegular, INT64_MAX))},
                           {"h", OBValue(item(OBFileTypeRegular, INT64_MAX))}};
    uint64_t count = 0, size = 0;
    EXPECT_TRUE(drive->usageOfDirectoryAtPath_count_size_options_error("B", &count, &size, {}, nullptr));
    EXPECT_EQ(size, UINT64_MAX);
}

TEST(RKDrive, ASingleItemThroughTheManyItemsRequestReportsTheItemsOwnError) {
    auto drive = tree();
    Ref<OBError> itemError = RKError::errorWithCode_format(RKErrorCodeNotFound, "gone");
    Ref<OBError> several = RKError::errorWithCode_format(RKErrorCodeMultipleItems, "1 item failed");
    // One upload answer and what the single-item call should make of it. `reported` tells whether
    // an assertion about the number of results is expected.
    struct Case {
        const char* name;
        bool answer;
        Ref<OBError> answerError;
        OBDictionary results;
        int64_t expectedCode;
        bool reported;
    };
    // The item's own error replaces the request's error when that has code 2. Code 105 stays as it
    // is although a result is there. With no results code 2 is kept, and with two the error
    // expected is that under "/y" (4), not that under "/x" (3); both of these counts are also
    // reported.
    const Case cases[] = {
        {"success", true, nullptr, {}, 0, false},
        {"another code stands", false, RKError::errorWithCode_format(105, "full"), {{"/x", OBValue(itemError)}}, 105, false},
        {"code 2 gives the item's error", false, several, {{"/x", OBValue(itemError)}}, 4, false},
        {"code 2 with no results", false, several, {}, 2, true},
        {"code 2 with two results", false, several,
         {{"/x", OBValue(RKError::errorWithCode_format(3, "first"))}, {"/y", OBValue(itemError)}}, 4, true},
    };
    for (const Case& c : cases) {
        drive->answer = c.answer;
        drive->answerError = c.answerError;
        drive->answerResults = c.results;
        // Made anew in each round, so a report from one case is not counted for the next.
        OBAssertionCapture capture;
        Ref<OBError> error;
        EXPECT_EQ(drive->uploadFileAtPath_toPath_options_error("/x", "x", {}, &error), c.answer) << c.name;
        EXPECT_EQ(error ? error->code() : 0, c.expectedCode) << c.name;
        EXPECT_EQ(capture.contains("Unexpected result count"), c.reported) << c.name;
    }
    // The preset results are still the two of the last case, so the item's error is looked at with
    // nowhere to put it.
    drive->answer = false;
    drive->answerError = several;
    EXPECT_FALSE(drive->uploadFileAtPath_toPath_options_error("/x", "x", {}, nullptr)) << "without an error out-argument";
}

TEST(RKDrive, ThePrimitivesOfTheBaseAreUnrecognised) {
    auto drive = tree();
    Ref<OBError> error;
    EXPECT_THROW(drive->createDirectoryAtPath_options_error("B", {}, &error), OBException);
    // The qualified name calls the base's own body without virtual dispatch.
    EXPECT_THROW(drive->RKDrive::freeSpace_error(nullptr, &error), OBException);
}

TEST(RKDrive, ThePrimitivesAreFoundByNameAndReachTheDrivesOwn) {
    auto drive = tree();
    static const OBSel listing = obSel("contentsOfDirectoryAtPath:options:error:");
    ASSERT_TRUE(obRespondsToSelector(drive.get(), listing));
    Ref<OBError> error;
    // The selector must lead to the table drive's override: "B/a/b" holds the single entry "h",
    // hence the size of 1 below.
    auto contents = obSend<std::optional<OBDictionary>>(drive.get(), listing, std::string("B/a/b"), OBDictionary(), &error);
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->size(), 1u);
    // A bare nullptr would have the type nullptr_t; the cast gives the argument the pointer type
    // uint64_t*.
    EXPECT_THROW(obSend<bool>(drive.get(), obSel("freeSpace:error:"), (uint64_t*)nullptr, &error), OBException)
        << "a primitive the drive does not give stays unrecognised";
}
