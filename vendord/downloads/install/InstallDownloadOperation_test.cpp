/*
 * Checks the choice of installer for a range of kinds, the failure for kinds whose installer is
 * not registered, and one complete install started through the runtime's class lookup. The table
 * part creates installers without running them, and only the kinds without an installer go through
 * the whole step.
 */
#include "vendord/downloads/install/InstallDownloadOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/system/PSNotifyCenter.h"
#include "vendord/downloads/install/InstallStepTestFixture.h"

// The document kind appears twice in the table, with and without a target application, to show
// that the target changes the installer from the document one to the book one.
TEST_F(InstallStepTestFixture, InstallDownloadOperationChoosesTheInstallerOfTheKind) {
    PSNotifyCenter::setUsesInProcessHub(true);
    struct Case {
        std::string_view kind;
        const char* installer;  // none: that installer is not part of this program
        const char* target = "";
    } cases[] = {
        {VSDownloadKindMusic, "InstallMediaDownloadOperation"},
        {VSDownloadKindPodcast, "InstallMediaDownloadOperation"},
        {VSDownloadKindDocument, "InstallDocumentDownloadOperation"},
        {VSDownloadKindOSUpdate, "InstallDocumentDownloadOperation"},
        {VSDownloadKindEBook, "InstallEBookDownloadOperation"},
        {VSDownloadKindDocument, "InstallEBookDownloadOperation", "com.orivane.Folians"},
        {VSDownloadKindSoftwareApplication, nullptr},
        {VSDownloadKindRingtone, nullptr},
        {VSDownloadKindInAppContent, nullptr},
    };
    for (const auto& c : cases) {
        Ref<FinishDownloadMemoryEntity> d = snapshot(
            addDownload(c.kind, {{"client_id", "com.example.reader"}, {"document_target_id", c.target}}, {asset(VSDownloadAssetTypeMedia)}));
        Ref<FinishDownloadStepOperation> installer = InstallDownloadOperation::newInstallOperationForDownload(d.get());
        // Both sides are turned into text, with "none" for a missing installer, so a mismatch
        // prints the two class names instead of pointers.
        EXPECT_EQ(installer ? obClassNameOf(installer.get()) : std::string("none"), c.installer ? c.installer : "none") << c.kind;
        if (c.installer) continue;
        auto failed = run(InstallDownloadOperation::initWithDownload(d.get()).get());
        // A failure has to come with its error and with the identifiers the step filled in itself,
        // since no installer was there to supply them.
        ASSERT_TRUE(failed && failed->error()) << c.kind;
        EXPECT_EQ(failed->result(), FinishDownloadResultFailed);
        EXPECT_EQ(failed->error()->code(), 10) << "no installer of the kind: an install failure that says so";
        EXPECT_EQ(failed->downloadIdentifier(), d->databaseID());
        ASSERT_TRUE(failed->downloadHandle());
    }

    // Found by name, as the finish operation makes it, and answering with its installer's response.
    OBClass* step = obClassNamed("InstallDownloadOperation");
    // The selector is checked before it is sent, so a missing registration stops the test here
    // rather than in the call below.
    ASSERT_TRUE(step && obRespondsToSelector(step, obSel("initWithDownload:")));
    Ref<FinishDownloadMemoryEntity> d = snapshot(addDownload(VSDownloadKindDocument, {{"client_id", "com.example.reader"}, {"title", "Memo"}},
                                                             {asset(VSDownloadAssetTypeMedia, {{"path_extension", "txt"}})}));
    transferred(d->mediaAsset(), "memo");
    // The boxed call returns a plain object, and the cast proves that it is an install step. This
    // exercises the registered method rather than the C++ function.
    auto made = obCast<FinishDownloadStepOperation>(obSendBoxed(step, obSel("initWithDownload:"), {OBValue(Ref<OBObject>(d))}).object());
    ASSERT_TRUE(made);
    auto response = run(made.get());
    ASSERT_TRUE(response);
    EXPECT_EQ(response->result(), FinishDownloadResultSuccess);
    EXPECT_EQ(readFile(response->mediaAssetInstallPath()), "memo");
    // No destination is given, so the name is put together from the title and the path extension:
    // "Memo" and "txt" make Memo.txt.
    EXPECT_EQ(std::filesystem::path(response->mediaAssetInstallPath()).filename(), "Memo.txt");
}
