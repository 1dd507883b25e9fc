// folians-library collections over a library store the test fills: the built-in collections,
// then the user's in their stored order with their books; deleted ones left out.
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLCollectionController.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

TEST(FoliansLibraryCollections, ListsTheStoredCollectionsInOrder) {
    OBTemporaryDeviceRoot root;
    {
        Ref<FLLibrary> library = FLLibrary::makeWithPersistentStorePath(FLLibrary::defaultPersistentStorePath());
        ASSERT_TRUE(library);
        library->cleanupDefaultCollections();
        FLCollectionController* collections = library->collectionController();
        const std::string sea = collections->insertNewCollectionWithCollectionID_title("sea", "Sea stories");
        const std::string gone = collections->insertNewCollectionWithCollectionID_title("gone", "Gone");
        const std::string hills = collections->insertNewCollectionWithCollectionID_title("hills", "Hills");
        collections->addAssetIDs_toCollectionID({"B1", "B2"}, sea);
        collections->deleteCollectionWithCollectionID(gone);
        ASSERT_TRUE(OBTestPump::runUntil([&] { return !library->isProcessing(); }, 30));
        (void)hills;
    }
    const std::string out = root.path() + "/collections-out";
    const int status = std::system(
        (std::string(FOLIANS_LIBRARY_TOOL) + " --root '" + root.path() + "' collections > '" + out + "' 2>&1").c_str());
    ASSERT_TRUE(WIFEXITED(status));
    std::ifstream in(out);
    std::stringstream s;
    s << in.rdbuf();
    const std::string lines = s.str();
    ASSERT_EQ(WEXITSTATUS(status), 0) << lines;
    const size_t all = lines.find("\"collectionID\":\"kFLCollectionDefaultAll\""), seaAt = lines.find("\"title\":\"Sea stories\""),
                 hillsAt = lines.find("\"title\":\"Hills\"");
    ASSERT_NE(all, std::string::npos) << lines;
    ASSERT_NE(seaAt, std::string::npos) << lines;
    ASSERT_NE(hillsAt, std::string::npos) << lines;
    EXPECT_LT(all, seaAt);
    EXPECT_LT(seaAt, hillsAt);
    EXPECT_NE(lines.find("\"assetIDs\":[\"B1\",\"B2\"]"), std::string::npos) << lines;
    EXPECT_EQ(lines.find("Gone"), std::string::npos) << lines;
}
