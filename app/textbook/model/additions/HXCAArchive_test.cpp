/*
 * Checks that archives of one file do not share layers and that failed loads are reported once for
 * each file. A helper makes a temporary bundle folder, writes archives or spoilt bytes into it and
 * removes it at the end. Each test writes its files before opening the bundle, then loads from it
 * repeatedly.
 */
#include "HXCAArchive.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBBundle.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXLayerArchive.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {
// A bundle folder made in the test, holding layer archives.
struct ArchiveBundle {
    std::filesystem::path dir;
    Ref<OBBundle> bundle;
    ArchiveBundle() {
        // mkdtemp writes the chosen name over the X characters, so the pattern has to be a
        // writable array.
        char pattern[] = "/tmp/hxcaarchive-XXXXXX";
        dir = mkdtemp(pattern);
    }
    ~ArchiveBundle() { std::filesystem::remove_all(dir); }
    void write(const std::string& name, const OBData& data) {
        // The stream replaces an existing file and closes at the end of the statement, so the
        // bytes are written before a later load.
        std::ofstream(dir / (name + ".caar"), std::ios::binary).write(reinterpret_cast<const char*>(data.bytes()),
                                                                       std::streamsize(data.size()));
    }
    OBBundle* open() {
        // The bundle is opened on first use and kept, so later calls in a test work with the same
        // one.
        if (!bundle) bundle = OBBundle::bundleWithPath(dir.string());
        return bundle.get();
    }
    void writeTree(const std::string& name) {
        Ref<UXLayer> root = UXLayer::make();
        Ref<UXLayer> badge = UXLayer::make();
        badge->setFrame({{1, 2}, {3, 4}});
        root->addSublayer(badge.get());
        // The badge is both a sublayer of the root and published by identifier, which lets a test
        // compare the two after unarchiving.
        write(name, *UXLayerArchive::dataWithRootLayer_geometryFlipped_publishedObjects(root.get(), false,
                                                                                       {{"badge", OBValue(badge)}}));
    }
};
}  // namespace

TEST(HXCAArchive, TheFileIsReadOnceAndEveryArchiveHasItsOwnTree) {
    ArchiveBundle files;
    files.writeTree("Badge");
    Ref<HXCAArchive> first = HXCAArchive::makeWithArchiveNamed_fromBundle("Badge", files.open());
    ASSERT_TRUE(first->rootLayer());
    // The file is spoilt; the bytes read stay, and a second archive unarchives a tree of its own from them.
    files.write("Badge", OBData("spoilt", 6));
    Ref<HXCAArchive> second = HXCAArchive::makeWithArchiveNamed_fromBundle("Badge", files.open());
    ASSERT_TRUE(second->rootLayer());
    EXPECT_NE(first->rootLayer(), second->rootLayer());
    UXLayer* badge = first->publishedLayerWithID("badge");
    ASSERT_TRUE(badge);
    EXPECT_NE(badge, second->publishedLayerWithID("badge"));
    // The published badge is the layer inside the unarchived tree, not a copy beside it.
    EXPECT_EQ(badge->superlayer(), first->rootLayer());
    EXPECT_TRUE(GFRectEqualToRect(badge->frame(), {{1, 2}, {3, 4}}));
    EXPECT_EQ(first->publishedLayerWithID("missing"), nullptr);
    EXPECT_TRUE(HXCAArchive::rootLayerFromArchiveNamed_fromBundle("Badge", files.open()));
}

TEST(HXCAArchive, AnArchiveThatDoesNotDecodeGivesNoLayersReportedOnce) {
    ArchiveBundle files;
    files.write("Broken", OBData("not an archive at all", 21));
    OBAssertionCapture capture;
    // Broken has a file that does not decode and Missing has no file, so both ways of failing are
    // taken, each twice.
    for (const char* name : {"Broken", "Broken", "Missing", "Missing"}) {
        Ref<HXCAArchive> archive = HXCAArchive::makeWithArchiveNamed_fromBundle(name, files.open());
        EXPECT_FALSE(archive->rootLayer()) << name;
        EXPECT_FALSE(archive->publishedLayerWithID("badge"));
        EXPECT_TRUE(archive->dictionary().empty());
    }
    // Four failed loads leave two reports, one for each file. The reported files are remembered
    // for the whole process, but each run has a newly named folder, so its paths have not been
    // reported before.
    EXPECT_EQ(capture.reports().size(), 2u);
    EXPECT_TRUE(capture.contains("Broken.caar"));
}
