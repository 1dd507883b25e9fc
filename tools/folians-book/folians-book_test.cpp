#include "platform/core/OBData.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/frameworks/rvutility/SFUZipOutputStream.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

namespace {

std::string fixture(const std::string& name) { return std::string(VYN_SOURCE_DIR) + "/tests/fixtures/epub/" + name; }

struct ToolRun {
    int status;
    std::string out, err;
};

std::string read(const std::string& path) {
    auto d = OBData::dataWithContentsOfFile(path);
    return d ? d->toString() : std::string();
}

std::vector<std::string> treeOf(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : OBFileManager::defaultManager()->enumerateDirectoryAtPath(folder)) names.push_back(e.relativePath);
    return names;
}

// Runs the tool with its temporary folders in `tmp`.
ToolRun run(const std::string& args, const std::string& tmp, const std::string& outputs) {
    std::string command = "TMPDIR=" + tmp + " " + std::string(FOLIANS_BOOK_TOOL) + " " + args + " > " + outputs +
                          "/stdout 2> " + outputs + "/stderr";
    int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read(outputs + "/stdout"), read(outputs + "/stderr")};
}

// Zips a fixture folder, entry names from its root.
void zipFolder(const std::string& folder, const std::string& zip) {
    auto out = SFUZipOutputStream::makeWithPath(zip);
    for (const auto& e : OBFileManager::defaultManager()->enumerateDirectoryAtPath(folder)) {
        if (e.isDirectory()) continue;
        std::string bytes = read(e.path);
        out->beginEntryWithName_isCompressed_uncompressedSize(e.relativePath, e.relativePath != "mimetype", bytes.size());
        out->writeBuffer_size(bytes.data(), bytes.size());
    }
    ASSERT_TRUE(out->close());
}

class FoliansBook : public testing::Test {
protected:
    void SetUp() override {
        tmp = root.makeFolder("/work/tmp");
        outputs = root.makeFolder("/work/out");
    }
    ToolRun info(const std::string& path) { return run("info '" + path + "'", tmp, outputs); }
    OBTemporaryDeviceRoot root;
    std::string tmp, outputs;
};

}  // namespace

TEST_F(FoliansBook, PrintsTheSpineAndTableOfContentsOfAFolderAndOfItsZip) {
    std::string zip = root.path() + "/work/F1.epub";
    zipFolder(fixture("F1-reflowable"), zip);
    std::string printed;
    for (const std::string& path : {fixture("F1-reflowable"), zip}) {
        ToolRun r = info(path);
        ASSERT_EQ(r.status, 0) << path << ": " << r.err;
        Ref<OBError> error;
        OBValue json = OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(r.out), 0, &error);
        ASSERT_TRUE(json.isDictionary()) << r.out;
        EXPECT_EQ(json["title"], OBValue("The Lantern Keeper"));
        EXPECT_EQ(json["authors"], OBValue::array({"Mira Solano", "Teo Varga"}));
        EXPECT_EQ(json["language"], OBValue("en"));
        // The spine only, in reading order; the non-linear item is marked.
        const OBArray& documents = json["documents"].array();
        ASSERT_EQ(documents.size(), 6u);
        EXPECT_EQ(documents[3], OBValue::dictionary({{"href", "OEBPS/text/ch 2.xhtml"}, {"ordinal", 3}, {"linear", true}}));
        EXPECT_EQ(documents[4]["linear"], OBValue(false));
        for (const auto& d : documents) EXPECT_NE(d["href"], OBValue("OEBPS/text/extra.xhtml"));
        const OBArray& toc = json["toc"].array();
        ASSERT_EQ(toc.size(), 6u);
        EXPECT_EQ(toc[1], OBValue::dictionary({{"title", "The Light"}, {"href", "OEBPS/text/ch1.xhtml#s1"}, {"level", 1}}));
        EXPECT_EQ(toc[5]["level"], OBValue(1));
        // The zip reads as the folder does.
        if (printed.empty()) printed = r.out;
        else EXPECT_EQ(r.out, printed);
    }
    EXPECT_TRUE(treeOf(tmp).empty()) << "the scratch folder is removed";
}

TEST_F(FoliansBook, BooksItCannotReadExitWithTheErrorOnOneLine) {
    std::string escaping = root.path() + "/work/escaping.epub", bomb = root.path() + "/work/bomb.epub",
                absolute = root.path() + "/work/absolute.epub";
    auto write = [](const std::string& zip, const std::string& name, const std::string& bytes) {
        auto out = SFUZipOutputStream::makeWithPath(zip);
        out->beginEntryWithName_isCompressed_uncompressedSize("mimetype", false, 20);
        out->writeBuffer_size("application/epub+zip", 20);
        out->beginEntryWithName_isCompressed_uncompressedSize(name, true, bytes.size());
        out->writeBuffer_size(bytes.data(), bytes.size());
        ASSERT_TRUE(out->close());
    };
    write(escaping, "../../escaped.txt", "x");
    write(absolute, root.path() + "/work/absolute.txt", "x");
    write(bomb, "OEBPS/zeros.xhtml", std::string(16 << 20, '\0'));
    struct Case {
        std::string path;
        std::string line;
    };
    const std::vector<Case> cases = {
        {fixture("F7-no-container"), "AssetEngineErrorDomain 2002: "},
        {fixture("F7-bad-package"), "AssetEngineErrorDomain 2002: "},
        {fixture("F7-no-spine"), "AssetEngineErrorDomain 1001: "},
        {fixture("hostile-external-entity"), "AssetEngineErrorDomain 1001: "},
        {fixture("hostile-nested-entity"), "AssetEngineErrorDomain 1001: "},
        {fixture("hostile-escaping-href"), "AssetEngineErrorDomain 1001: "},
        {escaping, "SFUZipArchiveErrorDomain 2: "},
        {absolute, "SFUZipArchiveErrorDomain 2: "},
        {bomb, "SFUZipArchiveErrorDomain 4: "},
    };
    for (const auto& c : cases) {
        ToolRun r = info(c.path);
        EXPECT_EQ(r.status, 1) << c.path;
        EXPECT_TRUE(r.out.empty());
        EXPECT_EQ(r.err.find("folians-book: " + c.line), 0u) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        EXPECT_TRUE(treeOf(tmp).empty()) << c.path;
    }
    EXPECT_FALSE(OBFileManager::defaultManager()->fileExistsAtPath(root.path() + "/work/escaped.txt"));
    EXPECT_FALSE(OBFileManager::defaultManager()->fileExistsAtPath(root.path() + "/work/absolute.txt"));
    EXPECT_FALSE(OBFileManager::defaultManager()->fileExistsAtPath(root.path() + "/escaped.txt"));

    EXPECT_EQ(run("", tmp, outputs).status, 2);
    EXPECT_EQ(run("show x", tmp, outputs).status, 2);
}
