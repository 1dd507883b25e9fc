/*
 * Runs the fixture writer and the PDF reader against each other: a table of fixture names is
 * written into a fresh temporary folder, and each file is opened again to compare its encryption
 * and page count with the row. Names and paths the writer must refuse come after that, and the
 * folder is removed at the end.
 */
#include "GFPDFFixtureWriter.h"

#include "platform/pdf/GFPDFDocument.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

TEST(GFPDFFixtureWriter, EveryFixtureWritesAndOpensAsItSays) {
    std::string dir = (std::filesystem::temp_directory_path() / "gfpdf-writer-XXXXXX").string();
    // mkdtemp replaces the X's inside the string itself, so from here on `dir` is the folder's
    // real name.
    ASSERT_TRUE(mkdtemp(dir.data()));
    struct Row { const char* name; int64_t pages; bool encrypted; };
    const Row rows[] = {{"outline", 4, false},       {"rotated", 1, false},       {"password", 2, true},
                        {"empty-password", 2, true}, {"annotations", 2, false},   {"hostile-boxes", 4, false},
                        {"huge-page", 1, false},     {"pages-25", 25, false}};
    for (const auto& row : rows) {
        std::string path = dir + "/" + row.name + ".pdf";
        Ref<OBError> error;
        ASSERT_TRUE(GFPDFFixtureWriter::writeFixture(row.name, path, &error)) << row.name;
        auto doc = GFPDFDocument::makeWithPath(path);
        ASSERT_TRUE(doc) << row.name;
        EXPECT_EQ(doc->isEncrypted(), row.encrypted) << row.name;
        // Encrypted and locked are asked apart: a file may be encrypted and still open without a
        // password.
        if (doc->isLocked()) {
            EXPECT_TRUE(doc->unlockWithPassword(GFPDFFixtureWriter::userPassword)) << row.name;
        }
        EXPECT_EQ(doc->pageCount(), row.pages) << row.name;
    }
    EXPECT_EQ(GFPDFDocument::makeWithPath(dir + "/pages-25.pdf")->outline().size(), 3u);
    for (const char* bad : {"nothing", "pages-0", "pages-x", "pages-100001"}) {
        Ref<OBError> error;
        EXPECT_FALSE(GFPDFFixtureWriter::writeFixture(bad, dir + "/bad.pdf", &error)) << bad;
        EXPECT_TRUE(error) << bad;
    }
    Ref<OBError> error;
    // The fixture name is a good one here, so the failure has to come from the folder that does
    // not exist.
    EXPECT_FALSE(GFPDFFixtureWriter::writeFixture("outline", dir + "/no/such/folder/x.pdf", &error));
    EXPECT_TRUE(error);
    std::filesystem::remove_all(dir);
}
