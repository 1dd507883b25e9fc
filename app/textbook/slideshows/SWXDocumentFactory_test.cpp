/*
 * Checks which document class the factory makes for a bundle and what that document holds when its
 * JSON is good, broken, linked from elsewhere or too large. The tests write real files into a
 * temporary folder, open it as a bundle and look at the result through the shared protocol and the
 * concrete class. The slide sizes differ between the two sample shows, so a width tells which file
 * was read.
 */
#include "app/textbook/slideshows/SWXDocumentFactory.h"

#include "app/textbook/slideshows/SWXBundleFiles.h"
#include "app/textbook/slideshows/SWXDocument.h"
#include "app/textbook/slideshows/SWXZinjoDocument.h"
#include "app/textbook/slideshows/SWXZinjoTesting.h"
#include "platform/core/OBBundle.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

OBValue newerHeader() {
    return OBValue::dictionary({{"slideList", OBValue::array({OBValue("s1")})}, {"slideWidth", OBValue(1024)},
                                {"slideHeight", OBValue(768)}});
}
OBValue legacyShow(int slides) {
    return OBValue::dictionary({{"slideCount", OBValue(slides)}, {"slideWidth", OBValue(800)}, {"slideHeight", OBValue(600)}});
}

}  // namespace

// Runs one table of folder contents through the factory, covering both the choice of format and
// the fallback to an empty show.
TEST(SWXDocumentFactory, TheHeaderChoosesTheNewerFormatElseSwxOrTheFirstJsonFileIsLegacy) {
    enum Format { Newer, Legacy };
    struct File { const char* name; std::string bytes; };
    auto json = [](const OBValue& v) {
        return std::string(OBJSONSerialization::dataWithJSONObject_options_error(v, 0, nullptr)->view());
    };
    // A width of 0 means that nothing usable was read. legacySlides is compared only for legacy
    // cases, and the sample slide counts 3, 4 and 5 show which of several files was opened: "swx
    // beside another" expects 3, not the 5 of alpha.json.
    const struct { const char* label; std::vector<File> files; Format format; double width; uint64_t legacySlides; } cases[] = {
        {"header and swx", {{"header.json", json(newerHeader())}, {"swx.json", json(legacyShow(3))}}, Newer, 1024, 0},
        {"swx beside another", {{"alpha.json", json(legacyShow(5))}, {"swx.json", json(legacyShow(3))}}, Legacy, 800, 3},
        {"only another name", {{"presentation.json", json(legacyShow(4))}}, Legacy, 800, 4},
        {"broken header", {{"header.json", "{ \"slideList\": ["}, {"swx.json", json(legacyShow(3))}}, Newer, 0, 0},
        {"header not an object", {{"header.json", "[1, 2]"}}, Newer, 0, 0},
        {"no json at all", {{"notes.txt", "hello"}}, Legacy, 0, 0},
    };
    for (const auto& c : cases) {
        // A new folder for each case keeps one case's header.json from deciding the format of the
        // next.
        SWXTestFolder folder;
        for (const File& f : c.files) folder.write("show/" + std::string(f.name), f.bytes);
        Ref<OBBundle> bundle = OBBundle::bundleWithPath(folder.path() + "/show");
        ASSERT_TRUE(bundle) << c.label;
        Ref<OBObject> document = SWXDocumentFactory::createDocumentWithSWXBundle(bundle.get());
        // The factory returns a plain OBObject, so the protocol that both formats share is reached
        // by a cast across to it.
        auto* common = dynamic_cast<SWXDocumentProtocol*>(document.get());
        ASSERT_TRUE(common) << c.label;
        EXPECT_EQ(common->isLegacy(), c.format == Legacy) << c.label;
        EXPECT_EQ(common->showSize().width, c.width) << c.label;
        if (c.format == Newer) {
            ASSERT_TRUE(obCast<SWXZinjoDocument>(document)) << c.label;
        } else {
            Ref<SWXDocument> legacy = obCast<SWXDocument>(document);
            ASSERT_TRUE(legacy) << c.label;
            EXPECT_EQ(legacy->slideCount(), c.legacySlides) << c.label;
            EXPECT_EQ(legacy->bundle(), bundle.get());
        }
    }
}

// Covers the two ways to get an empty show without a broken file: no bundle at all, which is
// legacy, and a header that is found but refused, which stays in the newer format.
TEST(SWXDocumentFactory, NoBundleOrAHeaderLinkedFromOutsideGivesAnEmptyShow) {
    Ref<OBObject> none = SWXDocumentFactory::createDocumentWithSWXBundle(nullptr);
    ASSERT_TRUE(obCast<SWXDocument>(none));
    EXPECT_TRUE(obCast<SWXDocument>(none)->isLegacy());
    EXPECT_EQ(obCast<SWXDocument>(none)->slideCount(), 0u);

    SWXTestFolder folder;
    // The linked file holds a valid header with one slide, so an empty slide list below can only
    // come from the link being refused, not from bad content.
    folder.writeJSON("elsewhere/header.json", newerHeader());
    std::filesystem::create_directories(folder.path() + "/show");
    std::filesystem::create_symlink(folder.path() + "/elsewhere/header.json", folder.path() + "/show/header.json");
    Ref<OBBundle> bundle = OBBundle::bundleWithPath(folder.path() + "/show");
    Ref<SWXZinjoDocument> document = obCast<SWXZinjoDocument>(SWXDocumentFactory::createDocumentWithSWXBundle(bundle.get()));
    ASSERT_TRUE(document) << "the header still chooses the format";
    EXPECT_TRUE(document->slideList().empty()) << "but is not read through a link out of the bundle";
    EXPECT_FALSE(document->isLegacy());
}

// Tests both sides of the bound: a file of exactly the maximum size is read, and one byte more is
// not.
TEST(SWXDocumentFactory, AHeaderPastTheSizeBoundIsNotRead) {
    const std::string text = R"({"slideWidth": 10, "slideHeight": 20})";
    for (uint64_t size : {SWXMaximumJSONFileSize, SWXMaximumJSONFileSize + 1}) {
        SWXTestFolder folder;
        std::string padded = text;
        // Spaces after the object leave the JSON valid, so size is the only difference between the
        // two runs. The height of 20 then shows that the file was read, and 0 that it was not.
        padded.resize(size_t(size), ' ');
        folder.write("show/header.json", padded);
        Ref<OBBundle> bundle = OBBundle::bundleWithPath(folder.path() + "/show");
        Ref<SWXZinjoDocument> document = obCast<SWXZinjoDocument>(SWXDocumentFactory::createDocumentWithSWXBundle(bundle.get()));
        ASSERT_TRUE(document);
        EXPECT_EQ(document->showSize().height, size == SWXMaximumJSONFileSize ? 20 : 0) << size;
    }
}
