/*
 * Runs the built lookup tool as a child process inside a temporary device root, first on a folder
 * named on the command line, then on an installed dictionary asset, and checks its output and exit
 * status.
 */
#include "platform/system/lookup/PSAsset.h"
#include "platform/system/lookup/PSDictionaryTestFiles.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <gtest/gtest.h>

namespace {

OBTestProcess::Result lookup(std::vector<std::string> args) {
    args.insert(args.begin(), VYN_LOOKUP_TOOL);
    return OBTestProcess::run(args);
}

TEST(VynLookup, PrintsDefinitionsFromAFolderOrTheInstalledDictionaries) {
    OBTemporaryDeviceRoot root;
    const std::string folder = root.path() + "/dict";
    psWriteDictionary(folder, "english", {{"quire", "Four sheets folded."}}, true);
    // The entry is stored as "quire" and asked for as "Quire", so this also pins that the lookup
    // ignores case.
    EXPECT_EQ(lookup({"--dictionary", folder, "Quire"}).output, "english\nFour sheets folded.\n");
    EXPECT_EQ(lookup({"--dictionary", folder, "folio"}).status, 1);
    EXPECT_EQ(lookup({"quire"}).status, 1);  // nothing installed yet
    psWriteDictionary(PSAsset::installedPath(PSAssetTypeDictionary) + "/english-1", "english", {{"quire", "Installed."}}, false);
    // Everything before the last slash is the plist's folder, made first so the file below has a
    // place to go.
    OBFileManager::defaultManager()->createDirectoryAtPath(PSAsset::localInformationPath(PSAssetTypeDictionary).substr(
        0, PSAsset::localInformationPath(PSAssetTypeDictionary).rfind('/')), true);
    // The key must equal the asset folder's name, english-1.
    OBFileManager::defaultManager()->createFileAtPath(
        PSAsset::localInformationPath(PSAssetTypeDictionary),
        OBData::fromString("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>english-1</key><dict/></dict></plist>"));
    auto result = lookup({"quire"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "english\nInstalled.\n");
    EXPECT_EQ(lookup({}).status, 2);
}

}  // namespace
