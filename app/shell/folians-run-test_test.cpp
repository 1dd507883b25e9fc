// The app's named performance tests as a developer runs them: folians --run-test NAME --headless over a root that
// holds the test books (scripts/test-books) and the sample books (scripts/sample-library). Each run prints its
// reports as JSON lines and ends with the test's outcome.
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/frameworks/rvutility/zip/SFUZipTesting.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string bin(const std::string& name) { return std::string(VYN_BINARY_DIR) + "/bin/" + name; }

OBTestProcess::Result script(const std::string& name, const std::string& root) {
    setenv("FOLIANS_LIBRARY", bin("folians-library").c_str(), 1);
    setenv("FOLIANS_TEXTBOOK", bin("folians-textbook").c_str(), 1);
    setenv("FOLIANS_BOOK", bin("folians-book").c_str(), 1);
    setenv("VYN_BUILD_DIR", VYN_BINARY_DIR, 1);
    return OBTestProcess::run({"/usr/bin/timeout", "180", "/bin/bash", std::string(VYN_SOURCE_DIR) + "/scripts/" + name, root});
}

// A root filled once for the program by the given scripts; each test runs on a copy (the app writes its root).
std::string filledRoot(const std::vector<std::string>& scripts) {
    const std::string folder = (fs::temp_directory_path() / ("folians-run-test-" + std::to_string(getpid()) + "-" +
                                                             std::to_string(scripts.size())))
                                   .string();
    fs::create_directories(folder);
    for (const std::string& name : scripts) {
        OBTestProcess::Result filled = script(name, folder);
        EXPECT_EQ(filled.status, 0) << name << ": " << filled.output;
    }
    return folder;
}

const std::string& booksRoot() {
    // Kept for the whole run: the removal at exit runs after the statics made before it are gone.
    static const std::string& root = *new std::string([] {
        std::string folder = filledRoot({"sample-library", "test-books"});
        std::atexit([] { fs::remove_all(booksRoot()); });
        return folder;
    }());
    return root;
}

const std::string& sampleOnlyRoot() {
    static const std::string& root = *new std::string([] {
        std::string folder = filledRoot({"sample-library"});
        std::atexit([] { fs::remove_all(sampleOnlyRoot()); });
        return folder;
    }());
    return root;
}

struct Report {
    std::string report, name, failure;
    double time = 0;
};

std::vector<Report> reportsIn(const std::string& output) {
    std::vector<Report> reports;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        OBValue row = OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(line), 0, nullptr);
        if (!row.isDictionary() || !row["report"].isString()) continue;
        EXPECT_TRUE(row["time"].isNumber()) << line;
        EXPECT_TRUE(row["failure"].isString()) << line;
        reports.push_back({row["report"].string(), row["name"].stringValue(), row["failure"].stringValue(), row["time"].doubleValue()});
    }
    return reports;
}

std::string describe(const std::vector<Report>& reports) {
    std::string text;
    for (const Report& r : reports) text += r.report + " " + r.name + " \"" + r.failure + "\" " + std::to_string(r.time) + "\n";
    return text;
}

// A root of its own for one test, copied from a filled one.
class RunRoot {
public:
    explicit RunRoot(const std::string& from) {
        fs::copy(from, root.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    const std::string& path() const { return root.path(); }
    // The app's own user defaults, as a developer sets them before a run.
    void setDefault(const std::string& key, const OBValue& value) const {
        const std::string file = root.path() + "/var/mobile/Library/Preferences/folians.plist";
        OBValue stored = fs::exists(file) ? OBPropertyListSerialization::propertyListWithContentsOfFile(file, 0, nullptr, nullptr) : OBValue();
        OBDictionary values = stored.isDictionary() ? stored.dictionary() : OBDictionary();
        values.set(key, value);
        fs::create_directories(fs::path(file).parent_path());
        ASSERT_TRUE(OBPropertyListSerialization::writePropertyList_toFile_format_error(OBValue(values), file,
                                                                                       OBPropertyListXMLFormat_v1_0, nullptr));
    }
    // Bounded beyond the harness's own 180 s, so a run that hangs shows as a status of its own (124).
    OBTestProcess::Result runTest(const std::string& name) const {
        return OBTestProcess::run({"/usr/bin/timeout", "240", bin("folians"), "--root", root.path(), "--run-test", name, "--headless"});
    }

private:
    OBTemporaryDeviceRoot root;
};

// The 32 named runs.
const char* const kRuns[] = {
    "epub-ltr-open", "epub-ltr-close", "epub-ltr-go-to-scrolled", "epub-ltr-go-to-paged", "epub-ltr-backward-page-turn",
    "epub-ltr-forward-page-turn", "epub-rtl-open", "epub-rtl-close", "epub-rtl-go-to-scrolled", "epub-rtl-go-to-paged",
    "epub-rtl-backward-page-turn", "epub-rtl-forward-page-turn", "epub-FXL-open", "epub-FXL-close",
    "epub-FXL-backward-page-turn", "epub-FXL-forward-page-turn", "pdf-open", "pdf-close", "pdf-backward-page-turn",
    "pdf-forward-page-turn", "epub-FXL-Spreads-open", "epub-FXL-Spreads-close", "epub-FXL-Spreads-backward-page-turn",
    "epub-FXL-Spreads-forward-page-turn", "RMT-open", "RMT-close", "RMT-backward-page-turn", "RMT-forward-page-turn",
    "MT-open", "MT-close", "MT-backward-page-turn", "MT-forward-page-turn"};

class FoliansRunTest : public ::testing::TestWithParam<const char*> {};

}  // namespace

// Each run on the test books reports its start, then its end with success, and the app ends with 0; the interval
// between the two is the measurement (printed, for a reader of the log to compare between builds).
TEST_P(FoliansRunTest, ReportsTheStartThenTheEndWithTheIntervalBetween) {
    ASSERT_FALSE(booksRoot().empty());
    const std::string name = GetParam();
    RunRoot root(booksRoot());
    OBTestProcess::Result run = root.runTest(name);
    const std::vector<Report> reports = reportsIn(run.output);
    EXPECT_EQ(run.status, 0) << describe(reports) << run.output;
    ASSERT_EQ(reports.size(), 2u) << describe(reports);
    EXPECT_EQ(reports[0].report, "started");
    EXPECT_EQ(reports[1].report, "finished") << reports[1].failure;
    for (const Report& r : reports) {
        EXPECT_EQ(r.name, name);
        EXPECT_EQ(r.failure, "");
    }
    EXPECT_GT(reports[0].time, 0) << "the run starts after the launch settled";
    EXPECT_GE(reports[1].time, reports[0].time);
    std::printf("%s: %.3f s\n", name.c_str(), reports[1].time - reports[0].time);
    RecordProperty("interval", std::to_string(reports[1].time - reports[0].time));
}

INSTANTIATE_TEST_SUITE_P(TheNamedRuns, FoliansRunTest, ::testing::ValuesIn(kRuns), [](const auto& info) {
    return std::regex_replace(info.param, std::regex("-"), "_");
});

// The runs that cannot succeed end with the failure the runner reports, and the app with 1; a name no test takes
// ends with 2 and prints no report.
TEST(FoliansRunTestFailures, AMissingBookAWrongKindOfBookAndAnUnknownNameEndTheRun) {
    // A reflowable book under the fixed-layout book's title: the page scroller's turn never reports.
    RunRoot wrongKind(sampleOnlyRoot());
    {
        auto book = sfuziptest::filesOfFolder(std::string(VYN_SOURCE_DIR) + "/tests/fixtures/epub/F1-reflowable");
        std::string& opf = book["OEBPS/content.opf"];
        opf = std::regex_replace(opf, std::regex("<dc:title[^>]*>[^<]*</dc:title>|<meta refines=\"#(main|sub)\"[^>]*>[^<]*</meta>"), "");
        opf = std::regex_replace(opf, std::regex("<dc:language>"), "<dc:title>EPUBTEST 0201 - FXL Support Tests</dc:title><dc:language>");
        const std::string epub = wrongKind.path() + "/wrong-kind.epub";
        ASSERT_TRUE(sfuziptest::writeEpub(epub, book));
        OBTestProcess::Result imported = OBTestProcess::run({"/usr/bin/timeout", "120", bin("folians-library"), "--root", wrongKind.path(), "import", epub});
        ASSERT_EQ(imported.status, 0) << imported.output;
    }
    // No book of the title at all: the migration wait gives up (after the seconds the app's default gives it).
    RunRoot missing(sampleOnlyRoot());
    missing.setDefault("PPTWaitForMigrationTimeout", OBValue(int64_t(6)));
    RunRoot unknown(sampleOnlyRoot());

    struct Case {
        const RunRoot& root;
        const char* name;
        int status;
        const char* failure;  // the end of the failure message; none: no report at all
    };
    const Case cases[] = {
        {missing, "epub-ltr-open", 1, "PPTWaitForMigrationTest: time out"},
        {wrongKind, "epub-FXL-forward-page-turn", 1, "time out"},
        {unknown, "no-such-test", 2, nullptr},
    };
    for (const Case& c : cases) {
        OBTestProcess::Result run = c.root.runTest(c.name);
        const std::vector<Report> reports = reportsIn(run.output);
        EXPECT_EQ(run.status, c.status) << c.name << "\n" << describe(reports);
        if (!c.failure) {
            EXPECT_TRUE(reports.empty()) << c.name << "\n" << describe(reports);
            continue;
        }
        // The failure comes after a start, so the harness always sees a started test fail.
        ASSERT_EQ(reports.size(), 2u) << c.name << "\n" << describe(reports);
        EXPECT_EQ(reports[0].report, "started") << c.name;
        EXPECT_EQ(reports[1].report, "failed") << c.name;
        EXPECT_EQ(reports[1].name, c.name);
        EXPECT_TRUE(reports[1].failure.ends_with(c.failure)) << c.name << ": " << reports[1].failure;
    }
}

// A developer who mistypes a name learns the ones there are, from the message and from the README.
TEST(FoliansRunTestFailures, AnUnknownNameListsEveryNameTheAppTakes) {
    OBTemporaryDeviceRoot root;
    const std::string log = root.path() + "/run.log";
    OBTestProcess run({"/usr/bin/timeout", "240", bin("folians"), "--root", root.path(), "--run-test", "nope", "--headless"}, log);
    EXPECT_EQ(run.wait(), 2);
    std::ifstream in(log);
    const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ifstream readme(std::string(VYN_SOURCE_DIR) + "/README.md");
    const std::string text((std::istreambuf_iterator<char>(readme)), std::istreambuf_iterator<char>());
    std::string expected = "no test named nope; the tests are: ";
    for (const char* name : kRuns) {
        expected += std::string(name) + (name == kRuns[std::size(kRuns) - 1] ? "\n" : ", ");
        EXPECT_NE(text.find("`" + std::string(name) + "`"), std::string::npos) << name << " in the README";
    }
    EXPECT_NE(said.find(expected), std::string::npos) << said;
}
