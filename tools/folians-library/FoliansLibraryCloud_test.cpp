// folians-library's cloud command on two device roots signed in to one Skyvault account, with the
// real opt-out service: a local book goes up with its metadata, the other device sees it, and
// opting out turns the cloud off for the app.
#include "tools/folians-library/FoliansLibraryTesting.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestServiceLauncher.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

const std::string kBin = std::string(VYN_BINARY_DIR) + "/bin/";
const std::string kService = "com.orivane.folians.WyreUbiquityDisableService";

struct ToolRun {
    int status;
    std::string out, err;
};

std::string contentsOf(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// What the tool prints, apart from what it (or the sanitizers at its exit) say on stderr.
ToolRun run(const std::string& root, const std::string& command) {
    const std::string out = root + "/cloud-out", err = root + "/cloud-err";
    // Each tool's own waits are bounded; the bound here makes a step stuck outside them fail with what it
    // printed (status 124), inside the test's own time limit.
    const int status =
        std::system(("VYN_ROOT='" + root + "' timeout -k 5 240 " + command + " > '" + out + "' 2> '" + err + "'").c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, contentsOf(out), contentsOf(err)};
}

ToolRun cloud(const OBTemporaryDeviceRoot& root, const std::string& words) {
    return run(root.path(), std::string(FOLIANS_LIBRARY_TOOL) + " --root '" + root.path() + "' cloud " + words);
}

}  // namespace

TEST(FoliansLibraryCloud, OptInMovesALocalBookUpAndOptOutTurnsTheCloudOff) {
    OBTemporaryDeviceRoot other;  // root B
    OBTemporaryDeviceRoot root;   // root A, the process's own from here on
    setenv("VYN_SKYVAULT", (root.path() + "/cloud").c_str(), 1);
    for (const auto* r : {&root, &other}) ASSERT_EQ(run(r->path(), kBin + "vyn-skyvaultctl account reader").status, 0);

    const fs::path books = fs::path(root.path()) / "var/mobile/Media/Books/Purchases";
    fs::create_directories(books);
    fs::create_directories(fs::path(root.path()) / "var/mobile/Media/Books/Sync");
    std::ofstream(books / "Mine.epub") << "my own book";
    const OBValue entry = OBValue::dictionary({{"Path", "Mine.epub"}, {"Name", "My Book"}, {"Artist", "A. Writer"}, {"Genre", "Sea"},
                                               {"Unique Identifier", "MINE-0001"}, {"isExplicit", true}});
    ASSERT_TRUE(OBPropertyListSerialization::writePropertyList_toFile_format_error(
        OBValue::dictionary({{"Books", OBValue::array({entry})}, {"Version", 3}}), (books / "Purchases.plist").string(),
        OBPropertyListXMLFormat_v1_0, nullptr));

    ToolRun before = cloud(root, "status");
    ASSERT_EQ(before.status, 0) << before.out << before.err;
    EXPECT_EQ(before.out, "{\"optedIn\":false,\"identityToken\":true,\"eligibility\":1,\"bytesShort\":0}\n");

    ToolRun optIn = cloud(root, "opt-in");
    ASSERT_EQ(optIn.status, 0) << optIn.out << optIn.err;
    EXPECT_EQ(optIn.out, "{\"optedIn\":true,\"moved\":[\"MINE-0001\"]}\n");
    EXPECT_FALSE(fs::exists(books / "Mine.epub"));
    // The plist entry went through the cloud source's notify block.
    EXPECT_EQ(OBPropertyListSerialization::propertyListWithContentsOfFile((books / "Purchases.plist").string(), 0, nullptr, nullptr)["Books"].count(), 0u);

    // The book keeps its title as its name in the container.
    const std::string metadata =
        "{\"name\":\"My Book.epub\",\"assetID\":\"MINE-0001\",\"title\":\"My Book\",\"genre\":\"Sea\",\"author\":\"A. Writer\","
        "\"explicit\":\"1\",\"thumbnail\":null}\n";
    ToolRun seen = cloud(other, "status");
    ASSERT_EQ(seen.status, 0) << seen.out << seen.err;
    EXPECT_EQ(seen.out, "{\"optedIn\":false,\"identityToken\":true,\"eligibility\":1,\"bytesShort\":0}\n" + metadata);
    ToolRun after = cloud(root, "status");
    EXPECT_EQ(after.out, "{\"optedIn\":true,\"identityToken\":true,\"eligibility\":1,\"bytesShort\":0}\n" + metadata);

    // Opting out goes through the service, which knows the tool as the app.
    auto registry = VSEntitlementRegistry::makeWithFolder(OBDeviceRoot::hostPath("/etc/vyn/entitlements"));
    ASSERT_TRUE(registry->registerExecutable(FOLIANS_LIBRARY_TOOL, "com.orivane.folians", "1.0", {}, nullptr));
    auto launcher = std::make_unique<OBTestServiceLauncher>(kBin, kService, "vyn-ubiquity-disable", kService, 20);
    ASSERT_TRUE(launcher->isReady());
    ToolRun optOut = cloud(root, "opt-out");
    ASSERT_EQ(optOut.status, 0) << optOut.out << optOut.err;
    EXPECT_EQ(optOut.out, "{\"optedIn\":false}\n");
    ToolRun off = cloud(root, "status");
    EXPECT_EQ(off.out.substr(0, off.out.find('\n')), "{\"optedIn\":false,\"identityToken\":false,\"eligibility\":1,\"bytesShort\":0}");

    // Unreachable service: one line, status 1.
    launcher.reset();
    ASSERT_EQ(run(root.path(), kBin + "vyn-skyvaultctl account writer").status, 0);
    ToolRun unreachable = cloud(root, "opt-out");
    EXPECT_EQ(unreachable.status, 1);
    EXPECT_EQ(unreachable.err.rfind("folians-library 1: Skyvault Opt-out: Connection error: ", 0), 0u) << unreachable.out << unreachable.err;
    EXPECT_EQ(cloud(root, "nonsense").status, 2);
    unsetenv("VYN_SKYVAULT");
}

namespace {

// The JSON lines of a run.
std::vector<OBValue> lines(const std::string& out) {
    std::vector<OBValue> rows;
    std::stringstream in(out);
    for (std::string line; std::getline(in, line);)
        rows.push_back(OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(line), 0, nullptr));
    return rows;
}

const OBValue* rowWith(const std::vector<OBValue>& rows, const std::string& key, const std::string& value) {
    for (const OBValue& row : rows)
        if (row[key].isString() && row[key].string() == value) return &row;
    return nullptr;
}

}  // namespace

TEST(FoliansLibraryCloud, ARealEpubMovedUpOnOneDeviceIsListedOnTheOtherAndOpensUnpacked) {
    OBTemporaryDeviceRoot other;  // root B
    OBTemporaryDeviceRoot root;   // root A
    setenv("VYN_SKYVAULT", (root.path() + "/cloud").c_str(), 1);
    for (const auto* r : {&root, &other}) ASSERT_EQ(run(r->path(), kBin + "vyn-skyvaultctl account reader").status, 0);
    const fs::path books = fs::path(root.path()) / "var/mobile/Media/Books/Purchases";
    fs::create_directories(books);
    fs::create_directories(fs::path(root.path()) / "var/mobile/Media/Books/Sync");
    folianslibrarytest::zippedBook((books / "F1.epub").string());
    const OBValue entry = OBValue::dictionary({{"Path", "F1.epub"}, {"Name", "Reflowable"}, {"Artist", "A. Writer"},
                                               {"Unique Identifier", "F1-0001"}});
    ASSERT_TRUE(OBPropertyListSerialization::writePropertyList_toFile_format_error(
        OBValue::dictionary({{"Books", OBValue::array({entry})}, {"Version", 3}}), (books / "Purchases.plist").string(),
        OBPropertyListXMLFormat_v1_0, nullptr));
    ToolRun up = cloud(root, "opt-in");
    ASSERT_EQ(up.status, 0) << up.out << up.err;
    EXPECT_EQ(up.out, "{\"optedIn\":true,\"moved\":[\"F1-0001\"]}\n");

    // Device B, opted in, lists A's book from the cloud, and a course book another device put there.
    ASSERT_EQ(cloud(other, "opt-in").status, 0);
    const std::string course = other.path() + "/Algebra.epub";
    std::ofstream(course) << "course";
    OBFileManager::defaultManager()->setExtendedAttribute(course, "com.orivane.Folians.permlink", OBData::fromString("https://courses.example/algebra"));
    OBFileManager::defaultManager()->setExtendedAttribute(course, "com.orivane.Folians.title", OBData::fromString("Algebra"));
    OBFileManager::defaultManager()->setExtendedAttribute(course, "com.orivane.Folians.bookType", OBData::fromString("1"));
    ASSERT_EQ(run(other.path(), kBin + "vyn-skyvaultctl put course '" + course + "'").status, 0);
    ToolRun listed = run(other.path(), std::string(FOLIANS_LIBRARY_TOOL) + " --root '" + other.path() + "' --cloud list");
    ASSERT_EQ(listed.status, 0) << listed.out << listed.err;
    const std::vector<OBValue> rows = lines(listed.out);
    const OBValue* book = rowWith(rows, "assetID", "F1-0001");
    ASSERT_TRUE(book) << listed.out << listed.err;
    EXPECT_EQ((*book)["dataSourceIdentifier"].string(), "com.orivane.folians.datasource.ubiquity");
    EXPECT_EQ((*book)["title"].string(), "Reflowable");
    EXPECT_EQ((*book)["author"].string(), "A. Writer");
    EXPECT_TRUE((*book)["state"].longLongValue() == 1 || (*book)["state"].longLongValue() == 3) << listed.out << listed.err;
    const OBValue* algebra = rowWith(rows, "dataSourceIdentifier", "com.orivane.folians.datasource.melodexu");
    ASSERT_TRUE(algebra) << listed.out << listed.err;
    EXPECT_EQ((*algebra)["title"].string(), "Algebra");
    EXPECT_EQ((*algebra)["state"].longLongValue(), 3);

    // A opens its book through the library: the unpacked copy, which the book tool reads.
    ToolRun opened = cloud(root, "open F1-0001");
    ASSERT_EQ(opened.status, 0) << opened.out << opened.err;
    const OBValue answer = lines(opened.out).at(0);
    EXPECT_EQ(answer["assetID"].string(), "F1-0001");
    const std::string copy = OBURL::URLWithString(answer["url"].string())->path();
    EXPECT_NE(copy.find("FLLibraryDataSourceUbiquityVyn/unzipped-books/"), std::string::npos) << copy;
    EXPECT_TRUE(fs::exists(fs::path(copy) / "META-INF/container.xml"));
    EXPECT_EQ(run(root.path(), std::string(FOLIANS_BOOK_TOOL) + " info '" + copy + "'").status, 0);
    // B opens it too: downloaded first.
    ToolRun there = cloud(other, "open F1-0001");
    ASSERT_EQ(there.status, 0) << there.out << there.err;
    EXPECT_NE(there.out.find("unzipped-books"), std::string::npos) << there.out << there.err;

    ToolRun unknown = cloud(root, "open NO-SUCH-BOOK");
    EXPECT_EQ(unknown.status, 1);
    // One line saying why, nothing printed as an answer.
    EXPECT_TRUE(unknown.out.empty()) << unknown.out;
    EXPECT_EQ(unknown.err.rfind("folians-library", 0), 0u) << unknown.err;
    unsetenv("VYN_SKYVAULT");
}
