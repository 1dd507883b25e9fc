#include "platform/core/OBError.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/core/OBPropertyListSerialization.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct ToolRun {
    int status;
    std::string out, err;
};

class VynPlist : public testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("vyn-plist-" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string at(const char* name) const { return (dir / name).string(); }

    ToolRun run(const std::string& args, const std::string& stdinFile = "/dev/null") const {
        std::string command = std::string(VYN_PLIST_TOOL) + " " + args + " < " + stdinFile + " > " + at("stdout") +
                              " 2> " + at("stderr");
        int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read(at("stdout")), read(at("stderr"))};
    }
    static std::string read(const std::string& path) {
        std::optional<OBData> d = OBData::dataWithContentsOfFile(path);
        return d ? d->toString() : std::string();
    }
    void write(const char* name, const OBValue& v, OBPropertyListFormat format) const {
        ASSERT_TRUE(OBPropertyListSerialization::writePropertyList_toFile_format_error(v, at(name), format, nullptr));
    }
    OBValue readPlist(const char* name) const {
        Ref<OBError> error;
        OBValue v = OBPropertyListSerialization::propertyListWithContentsOfFile(at(name), 0, nullptr, &error);
        EXPECT_FALSE(error) << name;
        return v;
    }

    fs::path dir;
};

const OBValue kStatus = OBValue::dictionary({
    {"Books", OBValue::array({OBValue::dictionary({{"title", "Grüße"}, {"size", 1234}})})},
    {"Generation", 7},
    {"Cover", OBData::fromString("png")},
    {"Modified", OBDate::withTimeIntervalSinceReferenceDate(0)},
});

TEST_F(VynPlist, ConvertsBetweenTheForms) {
    write("status.bin", kStatus, OBPropertyListBinaryFormat_v1_0);
    ASSERT_EQ(run("--to xml " + at("status.bin") + " " + at("status.xml")).status, 0);
    EXPECT_EQ(readPlist("status.xml"), kStatus);
    EXPECT_TRUE(read(at("status.xml")).starts_with("<?xml"));
    ASSERT_EQ(run("--to binary " + at("status.xml") + " " + at("again.bin")).status, 0);
    EXPECT_EQ(read(at("again.bin")), read(at("status.bin")));

    ToolRun json = run("--to json " + at("status.bin") + " -");
    ASSERT_EQ(json.status, 0) << json.err;
    OBValue fromJSON = OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(json.out), 0, nullptr);
    EXPECT_EQ(fromJSON["Books"], kStatus["Books"]);
    EXPECT_EQ(fromJSON["Cover"].string(), "<706e67>");
    EXPECT_EQ(fromJSON["Modified"].string(), "2001-01-01 00:00:00 +0000");

    // JSON reads too, from standard input.
    ASSERT_TRUE(OBData::fromString(R"({"a": [1, "x"]})").writeToFile_atomically(at("in.json"), false));
    ASSERT_EQ(run("--to binary - " + at("from-json.bin"), at("in.json")).status, 0);
    EXPECT_EQ(readPlist("from-json.bin"), OBValue::dictionary({{"a", OBValue::array({1, "x"})}}));

    // A keyed archive's references show as {"$uid": n} where the form has no UIDs.
    ASSERT_TRUE(OBKeyedArchiver::archivedDataWithRootObject(OBValue::array({"a"})).writeToFile_atomically(at("archive"), false));
    ASSERT_EQ(run("--to xml " + at("archive") + " " + at("archive.xml")).status, 0);
    EXPECT_EQ(readPlist("archive.xml")["$top"]["root"], OBValue::dictionary({{"$uid", 1}}));
}

TEST_F(VynPlist, PrintsAReadableDump) {
    write("status.xml", kStatus, OBPropertyListXMLFormat_v1_0);
    ToolRun r = run("--print " + at("status.xml"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, kStatus.description() + "\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(VynPlist, InputItCannotReadExitsNonZeroWithOneLine) {
    write("good.bin", kStatus, OBPropertyListBinaryFormat_v1_0);
    std::string good = read(at("good.bin"));
    ASSERT_TRUE(OBData::fromString(good.substr(0, good.size() - 5)).writeToFile_atomically(at("truncated.bin"), false));
    ASSERT_TRUE(OBData::fromString("just some words").writeToFile_atomically(at("words.txt"), false));
    ASSERT_TRUE(OBData::fromString("{\"a\": ").writeToFile_atomically(at("broken.json"), false));
    for (const char* input : {"missing.plist", "truncated.bin", "words.txt", "broken.json"}) {
        for (const std::string& args : {"--print " + at(input), "--to xml " + at(input) + " " + at("out.xml")}) {
            ToolRun r = run(args);
            EXPECT_EQ(r.status, 1) << args;
            EXPECT_TRUE(r.err.starts_with("vyn-plist: " + at(input) + ": ")) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_EQ(r.out, "") << args;
            EXPECT_FALSE(fs::exists(at("out.xml"))) << args;
        }
    }
    // Values a form cannot carry, and usage errors.
    ASSERT_TRUE(OBData::fromString("[1, null]").writeToFile_atomically(at("null.json"), false));
    ToolRun r = run("--to binary " + at("null.json") + " " + at("out.bin"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    for (const char* args : {"", "--to", "--to yaml a b", "--print", "--print a b", "--frobnicate x"})
        EXPECT_EQ(run(args).status, 2) << args;
}

}  // namespace
