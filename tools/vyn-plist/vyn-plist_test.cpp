#include "platform/core/OBError.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBTestValues.h"

#include <gtest/gtest.h>

#include <cmath>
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
}

TEST_F(VynPlist, ABadOptionIsAUsageErrorSayingWhatWasWrong) {
    struct Case {
        const char* args;
        const char* problem;
    };
    const Case cases[] = {
        {"", "no option given"},
        {"--to", "--to takes a form, an INPUT and an OUTPUT"},
        {"--to xml a", "--to takes a form, an INPUT and an OUTPUT"},
        {"--to yaml a b", "unknown form \"yaml\""},
        {"--print", "--print takes one INPUT"},
        {"--print a b", "--print takes one INPUT"},
        {"--frobnicate x", "unknown option \"--frobnicate\""},
    };
    for (const Case& c : cases) {
        ToolRun r = run(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_EQ(r.err, std::string("vyn-plist: ") + c.problem +
                             " (usage: vyn-plist --to xml|binary|json INPUT OUTPUT | --print INPUT)\n")
            << c.args;
        EXPECT_EQ(r.out, "") << c.args;
    }
}

TEST_F(VynPlist, AFileWhoseObjectsShareOneAnotherConvertsToBinaryAndIsTooLargeToWriteOut) {
    // Two references a level, forty levels: a couple of hundred bytes standing for 2^40 numbers.
    write("shared.bin", obSharedTreeForTesting(40), OBPropertyListBinaryFormat_v1_0);
    ASSERT_LT(fs::file_size(at("shared.bin")), 300u);
    ASSERT_EQ(run("--to binary " + at("shared.bin") + " " + at("again.bin")).status, 0);
    EXPECT_EQ(read(at("again.bin")), read(at("shared.bin")));

    for (const std::string& args : {"--to xml " + at("shared.bin") + " " + at("out"), "--to json " + at("shared.bin") + " " + at("out"),
                                    "--print " + at("shared.bin")}) {
        ToolRun r = run(args);
        EXPECT_EQ(r.status, 1) << args;
        EXPECT_TRUE(r.err.starts_with("vyn-plist: " + at("shared.bin") + ": ")) << r.err;
        EXPECT_NE(r.err.find("expands past 268435456 bytes"), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(fs::exists(at("out"))) << args;
    }
}

TEST_F(VynPlist, JSONKeepsFractionsOfASecondAndReadsUTF16UnderItsMark) {
    struct Case {
        double since2001;
        const char* text;
    };
    const Case dates[] = {
        {0.25, "2001-01-01 00:00:00.25 +0000"},
        {-0.5, "2000-12-31 23:59:59.5 +0000"},
        {1.000001, "2001-01-01 00:00:01.000001 +0000"},
        {3, "2001-01-01 00:00:03 +0000"},
        {std::nan(""), "<date out of range: nan>"},
        {1e300, "<date out of range: 1e+300>"},
    };
    OBArray values;
    for (const Case& c : dates) values.push_back(OBDate::withTimeIntervalSinceReferenceDate(c.since2001));
    write("dates.bin", OBValue(values), OBPropertyListBinaryFormat_v1_0);
    ToolRun r = run("--to json " + at("dates.bin") + " -");
    ASSERT_EQ(r.status, 0) << r.err;
    OBValue json = OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(r.out), 0, nullptr);
    for (size_t i = 0; i < std::size(dates); ++i) EXPECT_EQ(json[i].string(), dates[i].text) << i;

    ASSERT_TRUE(OBData::fromString(obWideTextForTesting(R"({"é": [1]})", 2, false)).writeToFile_atomically(at("utf16.json"), false));
    ASSERT_EQ(run("--to binary " + at("utf16.json") + " " + at("utf16.bin")).status, 0);
    EXPECT_EQ(readPlist("utf16.bin"), OBValue::dictionary({{"é", OBValue::array({1})}}));
}

}  // namespace
