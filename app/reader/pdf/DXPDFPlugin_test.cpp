/*
 * Exercises the PDF plug-in through its helpers, on fixture files written into the test database's
 * folder. The fixture gives the plug-in its own book database, a maker that returns a TPdfReader,
 * and an app info manager whose root controller sits in a visible window, since the password
 * dialogs are presented there. The tests of opening go through open(), which pumps the queues,
 * answers each dialog in turn and returns what the completion received. The shared PDF cache
 * outlives a test: TearDown closes its document, but a password remembered for a path stays for
 * the rest of the process.
 */
#include "app/reader/pdf/DXPDFPlugin.h"

#include "app/reader/bookmodel/FLBookDatabaseTesting.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/bookmodel/FLNavigationInfo.h"
#include "app/reader/bookmodel/VQFileUtil.h"
#include "app/reader/pdf/DXPdfCache.h"
#include "app/reader/registry/DXAppInfoMgr.h"
#include "app/reader/registry/DXHelper.h"
#include "app/reader/registry/DXPluginRegistry.h"
#include "app/reader/registry/engine/DXAssetEngineKeys.h"

#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/pdf/testing/GFPDFFixtureWriter.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXAlertAction.h"
#include "platform/ui/UXAlertController.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTextField.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/UXWindow.h"

#include <gtest/gtest.h>

namespace {

const std::string kPassword(GFPDFFixtureWriter::userPassword);

class TPdfAppInfo : public OBObject, public DXAppInfoMgr {
public:
    // Password dialogs are presented on this controller, so open() watches it for them, and SetUp
    // makes it the window's root.
    Ref<UXViewController> root = UXViewController::make();
    std::string osBuildVersion() override { return "20A1"; }
    bool isRunningInStoreDemoMode() override { return false; }
    Ref<OBObject> mainViewController() override { return root; }
    bool isLaunching() override { return false; }
    void setIsLaunching(bool) override {}
};

// What the reader would be: the record it was made for, kept in its context as the reader keeps it.
class TPdfReader : public OBObject {
public:
    Ref<DXBookInfo> book;
    // Held as long as the reader, so a test can go on reading the record after open() has
    // returned.
    Ref<OBManagedObjectContext> context;
    static Ref<TPdfReader> make(DXBookInfo* book) {
        // make runs on every successful open, while the class is registered with the runtime once
        // per process; the static initializer sees to that.
        static bool once = [] {
            OBRegistry::shared().def<TPdfReader, OBObject>("TPdfReader");
            return true;
        }();
        (void)once;
        Ref<TPdfReader> reader = adopt(new TPdfReader());
        reader->book = Ref<DXBookInfo>(book);
        reader->context = Ref<OBManagedObjectContext>(book->managedObjectContext());
        return reader;
    }
};

// What the completion delivered. done tells a completion that has not run yet from one that ran,
// which the two references alone could not.
struct Outcome {
    bool done = false;
    Ref<OBObject> viewController;
    Ref<OBError> error;
};

class DXPDFPluginTest : public UXToolkitTest {
protected:
    bookdbtest::BookDatabase db;
    Ref<DXPDFPlugin> plugin = DXPDFPlugin::make();
    Ref<TPdfAppInfo> app = make<TPdfAppInfo>();
    Ref<UXWindow> window;

    // The base class is set up before any window is made, and the root controller is in a visible
    // window before the app info manager is installed, so a dialog has somewhere to appear.
    void SetUp() override {
        UXToolkitTest::SetUp();
        plugin->setBookDatabase(db.source);
        plugin->setViewControllerMaker([](DXBookInfo* book) -> Ref<OBObject> { return TPdfReader::make(book); });
        window = makeVisibleWindow({768, 1024});
        window->setRootViewController(app->root.get());
        DXAssetEngine::setAppInfoMgr(app);
    }
    // The app info manager and the PDF cache are process-wide, so both are reset here, before the
    // base class takes the toolkit down; otherwise the next test would start with this one's root
    // controller and open document.
    void TearDown() override {
        DXAssetEngine::setAppInfoMgr(nullptr);
        DXPdfCache::sharedInstance()->clearNativeObjectCache();
        UXToolkitTest::TearDown();
    }
    std::string write(const std::string& fixture, const std::string& name) {
        const std::string path = db.root.path() + "/" + name;
        EXPECT_TRUE(GFPDFFixtureWriter::writeFixture(fixture, path));
        return path;
    }
    // Callers that keep the DXHelper pointer must hold the returned reference too, because the
    // pointer does not own the helper.
    Ref<OBObject> helper(const std::string& path) {
        return plugin->helperForURL_withOptions(OBURL::fileURLWithPath(path).get(), {});
    }
    // Starts an open; answers the dialogs in order ("" cancels) as they come.
    Outcome open(const std::string& path, std::vector<std::string> answers = {}, int* dialogs = nullptr) {
        Outcome outcome;
        // The helper is a temporary released at the end of this statement, so the open has to
        // finish without the caller holding it.
        DXHelper::of(helper(path).get())->helperViewControllerWithOptions_completion({}, [&](Ref<OBObject> vc, Ref<OBError> e) {
            outcome = {true, vc, e};
        });
        size_t next = 0;
        // Each pass waits for either the completion or a dialog. done is tested again after the
        // wait, so a finished open leaves the loop without looking for a dialog to answer.
        while (OBTestPump::runUntil([&] { return outcome.done || app->root->presentedViewController(); }, 30) && !outcome.done) {
            for (int i = 0; i < 10; ++i) {  // the presentation's own animation ends first
                OBClock::shared().advance(0.1);
                OBTestPump::drain();
            }
            // Anything presented that is not an alert ends the loop; the last wait below then
            // gives the completion its chance.
            auto* alert = dynamic_cast<UXAlertController*>(app->root->presentedViewController());
            if (!alert) break;
            // Counted before it is answered, so a cancelled dialog counts as well.
            if (dialogs) ++*dialogs;
            EXPECT_EQ(alert->title(), "Password Required");
            EXPECT_EQ(alert->textFields().size(), 1u);
            // A dialog shown after a wrong password must start empty and not carry the rejected
            // text over.
            EXPECT_TRUE(alert->textFields()[0]->text().empty()) << alert->textFields()[0]->text();
            // When the answers run out the dialog is cancelled, so an unexpected one ends the open
            // instead of stalling it. With {"wrong", ""} the first dialog gets "wrong" and the
            // second an empty answer, which cancels; with {} the first is cancelled.
            const std::string answer = next < answers.size() ? answers[next++] : std::string();
            if (answer.empty()) {
                // The order of the actions matters here: the first cancels, the second submits the
                // text.
                alert->chooseAction(alert->actions()[0].get());
            } else {
                alert->textFields().back()->setText(answer);
                alert->chooseAction(alert->actions()[1].get());
            }
            // The dialog goes away animated: time moves on until it has.
            for (int i = 0; i < 100 && app->root->presentedViewController() == alert; ++i) {
                // Up to 100 steps of 0.1, or 10 on the test clock. The pointer comparison also
                // stops the loop when the dialog for the next try has taken this one's place.
                OBClock::shared().advance(0.1);
                OBTestPump::drain();
            }
        }
        // Returns at once when the completion has run; it matters after cancelling or submitting,
        // when the result may still be on its way.
        OBTestPump::runUntil([&] { return outcome.done; }, 30);
        return outcome;
    }
};

}  // namespace

TEST_F(DXPDFPluginTest, FixedAnswersAndThePdfTest) {
    EXPECT_EQ(plugin->associatedAssetType(), "application/pdf");
    EXPECT_EQ(plugin->supportedFileExtensions(), std::vector<std::string>{"pdf"});
    EXPECT_TRUE(plugin->supportedUrlSchemes().empty());
    EXPECT_FALSE(plugin->proofingHelperForMetadata({}));
    // The test needs a file URL and looks at the last extension, ignoring case: "A.PDF" passes, a
    // web address ending in ".pdf" does not, and "a.pdf.zip" counts as a zip.
    EXPECT_TRUE(DXPDFPlugin::isPdfURL(OBURL::fileURLWithPath("/books/A.PDF").get()));
    EXPECT_FALSE(DXPDFPlugin::isPdfURL(OBURL::URLWithString("https://example.com/a.pdf").get()));
    EXPECT_FALSE(DXPDFPlugin::isPdfURL(OBURL::fileURLWithPath("/books/a.pdf.zip").get()));
    const std::string path = write("outline", "meta.pdf");
    Ref<OBObject> held = helper(path);
    DXHelper* h = DXHelper::of(held.get());
    ASSERT_TRUE(h);
    EXPECT_EQ(h->helperMetadataForKey(std::string(DXHelperStringMetadataDefaultCollectionNameKey)), OBValue("PDF"));
    EXPECT_EQ(h->helperMetadataForKey(std::string(DXHelperStringMetadataCoverArtEffectKey)), OBValue("Sp"));
    // Through the registry, by extension and by type.
    Ref<DXPluginRegistry> registry = DXPluginRegistry::make();
    registry->registerAssetEnginePlugin(plugin.get());
    EXPECT_EQ(registry->pluginForURL(OBURL::fileURLWithPath(path).get()).get(), plugin.get());
    EXPECT_EQ(registry->pluginForAssetType("application/pdf").get(), plugin.get());
}

TEST_F(DXPDFPluginTest, OpensAPlainBookAndFailsDamagedOnesWith3001) {
    Outcome plain = open(write("outline", "plain.pdf"));
    ASSERT_TRUE(plain.done);
    EXPECT_FALSE(plain.error);
    auto* reader = dynamic_cast<TPdfReader*>(plain.viewController.get());
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->book->bookTitle(), "Fixture Book");

    // An encrypted file that the empty password opens needs no dialog.
    int dialogs = 0;
    Outcome empty = open(write("empty-password", "empty.pdf"), {}, &dialogs);
    EXPECT_TRUE(empty.viewController);
    EXPECT_EQ(dialogs, 0);

    const std::string junk = db.root.path() + "/junk.pdf";
    // The name and the header look like a PDF but there is no body, so the failure has to come
    // from reading the document and not from the extension.
    OBData::fromString("%PDF-1.4 not really").writeToFile_atomically(junk, false);
    Outcome damaged = open(junk);
    ASSERT_TRUE(damaged.done);
    EXPECT_FALSE(damaged.viewController);
    ASSERT_TRUE(damaged.error);
    EXPECT_EQ(damaged.error->domain(), "AssetEngineErrorDomain");
    EXPECT_EQ(damaged.error->code(), 3001);
    Ref<OBError> why = damaged.error->underlyingError();
    ASSERT_TRUE(why) << "a file that is no PDF says so, not that memory ran short";
    EXPECT_EQ(why->domain(), "GFPDFErrorDomain");
    EXPECT_NE(why->code(), 3) << "not the layer's too-large";
}

TEST_F(DXPDFPluginTest, AWrongPasswordAsksAgainCancelIs1002AndARightOneIsRemembered) {
    const std::string path = write("password", "locked.pdf");
    int dialogs = 0;
    // "wrong" brings up a second dialog, which the empty answer cancels: two dialogs, no reader,
    // and a cancellation error in place of a load failure.
    Outcome cancelled = open(path, {"wrong", ""}, &dialogs);
    EXPECT_EQ(dialogs, 2);
    EXPECT_FALSE(cancelled.viewController);
    ASSERT_TRUE(cancelled.error);
    EXPECT_EQ(cancelled.error->code(), 1002);
    // The rejected password must leave nothing behind, or the next open of this path would start
    // with it.
    EXPECT_FALSE(DXPdfCache::sharedInstance()->hasRememberedPasswordForPath(path));

    dialogs = 0;
    Outcome opened = open(path, {"nope", kPassword}, &dialogs);
    EXPECT_EQ(dialogs, 2);
    ASSERT_TRUE(opened.viewController) << (opened.error ? opened.error->description() : "");
    auto* reader = dynamic_cast<TPdfReader*>(opened.viewController.get());
    // The record could not be parsed while the file was locked, so a parsed record with its one
    // document shows that parsing followed the unlock.
    EXPECT_TRUE(reader->book->wasParsed());
    EXPECT_EQ(reader->book->documents().size(), 1u);
    // Stored nowhere: the saved record has no password.
    Ref<OBManagedObjectContext> fresh = db.source->newManagedObjectContext();
    Ref<DXBookInfo> stored = db.open(path);
    EXPECT_TRUE(stored->password().empty());
    EXPECT_TRUE(stored->wasParsed());
    EXPECT_EQ(stored->documents().size(), 1u);

    // Again in the same run: no dialog.
    dialogs = 0;
    // No answers are given, so a dialog would be both counted and cancelled, and the two checks
    // below would fail.
    Outcome again = open(path, {}, &dialogs);
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(again.viewController);
}

TEST_F(DXPDFPluginTest, TheCoverIsPageOneUnlessProtectedOrMarkedAsCrashing) {
    const std::string path = write("outline", "cover.pdf");
    Ref<OBURL> url = OBURL::fileURLWithPath(path);
    Ref<OBObject> held = helper(path);
    DXHelper* h = DXHelper::of(held.get());
    Ref<UXImage> cover = obCast<UXImage>(h->helperCoverImage());
    ASSERT_TRUE(cover);
    // 612 by 792 is the page's own size, so the cover comes back unscaled.
    EXPECT_EQ(cover->size().width, 612);
    EXPECT_EQ(cover->size().height, 792);
    const std::string key = DXPDFPlugin::coverFailureKey(url.get());
    EXPECT_NE(key.find(url->absoluteString()), std::string::npos);
    EXPECT_TRUE(OBUserDefaults::standardUserDefaults()->objectForKey(key).isNull());  // removed after the render

    // Sets the mark by hand, as a render that never finished would leave it; the cover is then
    // refused although the file itself is fine.
    OBUserDefaults::standardUserDefaults()->setBool(true, key);
    EXPECT_FALSE(h->helperCoverImage());
    // After a system update the mark is another key.
    PSDevice* device = PSDevice::currentDevice();
    const PSDeviceModel saved = device->model();
    PSDeviceModel updated = saved;
    // The system version is part of the key, so adding ".1" to it gives a key with no mark, and
    // the cover is rendered again.
    updated.systemVersion = saved.systemVersion + ".1";
    device->setModel(updated);
    EXPECT_TRUE(h->helperCoverImage());
    // The device and the user defaults are shared with other tests, so the model is put back and
    // the mark removed.
    device->setModel(saved);
    OBUserDefaults::standardUserDefaults()->removeObjectForKey(key);

    Ref<OBObject> locked = helper(write("password", "p.pdf"));
    EXPECT_FALSE(DXHelper::of(locked.get())->helperCoverImage());
    EXPECT_FALSE(plugin->helper_coverImageForURL(nullptr, OBURL::URLWithString("https://example.com/a.pdf").get()));
}

TEST_F(DXPDFPluginTest, AGrownFileGetsAFreshRecordBeforeItOpens) {
    const std::string path = write("pages-5", "grown.pdf");
    Ref<DXBookInfo> before = db.open(path);
    ASSERT_TRUE(before);
    // Read before the file is rewritten, as the record made for the 5-page file holds the size
    // that the update is measured against.
    const int64_t oldSize = before->fileSize().longLongValue();
    db.context->save(nullptr);
    // A cached entry is returned without a look at the disk, so without this the 5-page document
    // would still answer for the path after the rewrite.
    DXPdfCache::sharedInstance()->clearNativeObjectCache();
    ASSERT_TRUE(GFPDFFixtureWriter::writeFixture("pages-20", path));
    Ref<DXBookInfo> fresh = plugin->updateBook_forCurrentURL(before.get(), OBURL::fileURLWithPath(path).get());
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh->fileSize().longLongValue(), oldSize);
    EXPECT_EQ(uint64_t(fresh->fileSize().longLongValue()), VQFileUtil::GetSize(path));
    EXPECT_EQ(fresh->navigationInfos().size(), 2u);  // parsed from the new file
    // With the size unchanged, the very same record comes back and nothing is made afresh.
    EXPECT_EQ(plugin->updateBook_forCurrentURL(fresh.get(), OBURL::fileURLWithPath(path).get()), fresh);
    EXPECT_FALSE(plugin->updateBook_forCurrentURL(nullptr, nullptr));
}
