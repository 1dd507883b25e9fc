/*
 * Checks AHCommand::parse by comparing whole messages for single commands, then by running several
 * commands together and feeding it word lists it must refuse. The last test covers AHFaultPlan:
 * which fault and probe specs parse, what the lookups return afterwards, and where the status
 * range ends. No host or device takes part; the tests look at the parsed values alone.
 */
#include "tools/arkivo-host/AHCommand.h"

#include "tools/arkivo-host/AHFaultPlan.h"

#include <gtest/gtest.h>

TEST(AHCommand, EachCommandBecomesItsMessage) {
    struct Case {
        std::vector<std::string> words;
        OBDictionary message;
    };
    const Case cases[] = {
        {{"hello"},
         {{"MessageName", OBValue("Hello")}, {"SupportedProtocolVersions", OBValue::array({OBValue(2.0), OBValue(2.1)})}}},
        {{"hello", "3.5"}, {{"MessageName", OBValue("Hello")}, {"SupportedProtocolVersions", OBValue::array({OBValue(3.5)})}}},
        {{"backup", "--target", "T", "--password", "pw", "--option", "RestoreSystemFiles=false"},
         {{"MessageName", OBValue("Backup")},
          {"TargetIdentifier", OBValue("T")},
          {"Options", OBValue(OBDictionary{{"RestoreSystemFiles", OBValue(false)}, {"Password", OBValue("pw")}})}}},
        {{"restore", "--source", "S", "--app", "com.a", "--app", "com.b"},
         {{"MessageName", OBValue("Restore")},
          {"SourceIdentifier", OBValue("S")},
          {"ApplicationIDs", OBValue::array({OBValue("com.a"), OBValue("com.b")})}}},
        {{"extract", "--source", "S", "--domain", "HomeDomain", "--path", "Library/x", "--password", "p"},
         {{"MessageName", OBValue("Extract")},
          {"SourceIdentifier", OBValue("S")},
          {"DomainName", OBValue("HomeDomain")},
          {"RelativePath", OBValue("Library/x")},
          {"Password", OBValue("p")}}},
        {{"change-password", "--target", "T", "--new", "n"},
         {{"MessageName", OBValue("ChangePassword")}, {"TargetIdentifier", OBValue("T")}, {"NewPassword", OBValue("n")}}},
        {{"enable-cloud-backup", "off"}, {{"MessageName", OBValue("EnableCloudBackup")}, {"CloudBackupState", OBValue(false)}}},
        {{"erase"}, {{"MessageName", OBValue("EraseDevice")}}},
        {{"send", "Bogus", "Count=3", "On=true", "Name=x y"},
         {{"MessageName", OBValue("Bogus")}, {"Count", OBValue(3)}, {"On", OBValue(true)}, {"Name", OBValue("x y")}}},
    };
    for (const Case& c : cases) {
        std::vector<AHCommand> commands;
        std::string error;
        ASSERT_TRUE(AHCommand::parse(c.words, &commands, &error)) << c.words[0] << ": " << error;
        // An ASSERT rather than an EXPECT, because the next line reads commands[0].
        ASSERT_EQ(commands.size(), 1u) << c.words[0];
        // The whole dictionary is compared, so a stray key fails just as a missing one does.
        EXPECT_EQ(commands[0].message, c.message) << c.words[0];
    }
}

TEST(AHCommand, CommandsFollowOneAnotherAndBadWordsAreRefused) {
    std::vector<AHCommand> commands;
    std::string error;
    // Here info sits after --source and stays a value, which leaves three commands: hello, list
    // and serve.
    ASSERT_TRUE(AHCommand::parse({"hello", "list", "--source", "info", "serve"}, &commands, &error)) << error;
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[1].message["SourceIdentifier"].string(), "info") << "a flag's value is never a command";
    EXPECT_TRUE(commands[2].serveOnly);
    // In order: no words, an unknown word, a flag without its value, a value other than on or off,
    // a send without a name, and an argument that erase does not take.
    const std::vector<std::vector<std::string>> bad = {
        {}, {"launch"}, {"backup", "--target"}, {"enable-cloud-backup", "maybe"}, {"send"}, {"erase", "now"}};
    for (const auto& words : bad) {
        // parse appends, and it returns true for an empty word list when the vector already holds
        // commands, so leftovers would spoil the first case.
        commands.clear();
        EXPECT_FALSE(AHCommand::parse(words, &commands, &error)) << (words.empty() ? "(none)" : words[0]);
    }
}

TEST(AHFaultPlan, FaultsAndProbesParseOrAreRefused) {
    auto plan = AHFaultPlan::make();
    EXPECT_TRUE(plan->addCallFault("UploadFiles=-15"));
    EXPECT_TRUE(plan->addCallFault("*=-1:any"));
    EXPECT_TRUE(plan->addPathFault("B/x=-6:gone"));
    EXPECT_TRUE(plan->addProbe("/etc/passwd:w"));
    EXPECT_EQ(plan->faultForCall("UploadFiles")->status, -15);
    // No fault names RemoveItem, so the "*" entry answers.
    EXPECT_EQ(plan->faultForCall("RemoveItem")->text, "any");
    EXPECT_EQ(plan->faultForPath("B/x")->text, "gone");
    // The "*" fault is for calls only; a path needs an entry of its own.
    EXPECT_FALSE(plan->faultForPath("B/y"));
    EXPECT_TRUE(plan->probes()[0].write);
    // The lowest 32-bit int is still accepted; one less, -2147483649, is refused below.
    EXPECT_TRUE(plan->addCallFault("MoveItem=-2147483648"));
    EXPECT_EQ(plan->faultForCall("MoveItem")->status, -2147483648LL);
    // Statuses the link cannot carry are refused, not cut to another.
    for (const char* bad : {"UploadFiles", "=-1", "X=0", "X=abc", "X=4294967286", "X=-2147483649", "X=99999999999999999999"})
        EXPECT_FALSE(plan->addCallFault(bad)) << bad;
    // A probe's mode is a single letter, r or w, not both.
    EXPECT_FALSE(plan->addProbe("/x:rw"));
}
