#include "app/reader/bookmodel/FLEpubBookFolder.h"
#include "app/reader/bookmodel/FLEpubBook.h"
#include "app/reader/bookmodel/FLEpubPackageDocument.h"
#include "app/reader/bookmodel/FLEpubXMLDocument.h"

#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBString.h"
#include "platform/frameworks/rvutility/zip/SFUZipArchive.h"
#include "platform/frameworks/rvutility/zip/SFUZipOutputStream.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

std::string fixture(const std::string& name) { return std::string(VYN_SOURCE_DIR) + "/tests/fixtures/epub/" + name; }

std::string contentsOf(const std::string& path) {
    auto d = OBData::dataWithContentsOfFile(path);
    return d ? d->toString() : std::string();
}

// A zip of the entries given, in order ("mimetype" stored, the rest compressed).
void zipEntries(const std::string& zip, const std::vector<std::pair<std::string, std::string>>& entries) {
    auto out = SFUZipOutputStream::makeWithPath(zip);
    ASSERT_TRUE(out);
    for (const auto& [name, bytes] : entries) {
        ASSERT_TRUE(out->beginEntryWithName_isCompressed_uncompressedSize(name, name != "mimetype", bytes.size()));
        out->writeBuffer_size(bytes.data(), bytes.size());
    }
    ASSERT_TRUE(out->close());
}

// The fixture folder's files, by path from its root, with their bytes.
std::vector<std::pair<std::string, std::string>> filesOf(const std::string& folder) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& e : OBFileManager::defaultManager()->enumerateDirectoryAtPath(folder))
        if (!e.isDirectory()) files.emplace_back(e.relativePath, contentsOf(e.path));
    return files;
}

}  // namespace

TEST(FLEpubBookFolder, AZippedBookReadsInPlaceAsItsUnpackedFolderDoes) {
    OBTemporaryDeviceRoot root;
    const auto files = filesOf(fixture("F1-reflowable"));
    ASSERT_GT(files.size(), 5u);
    // Under one common folder, as many zips are made: its name is not part of the book's paths.
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& [name, bytes] : files) entries.emplace_back("F1/" + name, bytes);
    const std::string zip = root.path() + "/F1.epub";
    zipEntries(zip, entries);

    Ref<OBError> error;
    Ref<FLEpubBookFolder> book = FLEpubBookFolder::makeWithPath(zip, &error);
    ASSERT_TRUE(book) << error->localizedDescription();
    EXPECT_TRUE(book->isArchive());
    for (const auto& [name, bytes] : files) {
        auto read = book->readFile(name, &error);
        ASSERT_TRUE(read) << name;
        EXPECT_EQ(read->toString(), bytes) << name;
        EXPECT_EQ(book->fileSize(name), bytes.size()) << name;
    }
    EXPECT_FALSE(book->fileExists("OEBPS"));  // a folder is no file
    EXPECT_FALSE(book->readFile("OEBPS/text/absent.xhtml", &error));
    EXPECT_EQ(error->code(), FLEpubBookParserErrorMissingFile);
    // An entry is inflated only up to the size the reader allows.
    EXPECT_FALSE(book->readFile("mimetype", &error, std::string("application/epub+zip").size() - 1));
    EXPECT_EQ(error->code(), FLEpubBookParserErrorTooLarge);

    // Opening it again while it is open reads the central directory no second time.
    EXPECT_EQ(FLEpubBookFolder::makeWithPath(zip, nullptr).get(), book.get());
    // The whole parse reads it as it reads the folder.
    int64_t result = 0;
    auto fromZip = FLEpubBook::read(zip, &error, &result);
    auto fromFolder = FLEpubBook::read(fixture("F1-reflowable"), &error, &result);
    ASSERT_TRUE(fromZip && fromFolder);
    EXPECT_EQ(fromZip->package.title, fromFolder->package.title);
    EXPECT_EQ(fromZip->documents.size(), fromFolder->documents.size());
    EXPECT_EQ(fromZip->spineDocuments().size(), fromFolder->spineDocuments().size());
    EXPECT_EQ(fromZip->navigation.toc.size(), fromFolder->navigation.toc.size());
}

TEST(FLEpubBookFolder, AZipRewrittenInPlaceIsReadAgain) {
    OBTemporaryDeviceRoot root;
    const std::string zip = root.path() + "/book.epub";
    zipEntries(zip, {{"mimetype", "application/epub+zip"}, {"a.txt", "first"}});
    Ref<FLEpubBookFolder> first = FLEpubBookFolder::makeWithPath(zip, nullptr);
    ASSERT_TRUE(first);
    ASSERT_TRUE(OBFileManager::defaultManager()->removeItemAtPath(zip));
    zipEntries(zip, {{"mimetype", "application/epub+zip"}, {"a.txt", "second, longer"}});
    Ref<FLEpubBookFolder> second = FLEpubBookFolder::makeWithPath(zip, nullptr);
    ASSERT_TRUE(second);
    EXPECT_NE(second.get(), first.get());
    EXPECT_EQ(second->readFile("a.txt", nullptr)->toString(), "second, longer");
}

// An open zip's package document is read once (its identifier and its parse both ask for it); a folder's is read
// each time, as its files may change, and so is a zip written again in its place.
TEST(FLEpubBookFolder, AnOpenZipsPackageIsReadOnceAndAFoldersEachTime) {
    OBTemporaryDeviceRoot root;
    const std::string folder = root.path() + "/F1";
    auto files = filesOf(fixture("F1-reflowable"));
    for (const auto& [name, bytes] : files) {
        OBFileManager::defaultManager()->createDirectoryAtPath(obStringByDeletingLastPathComponent(folder + "/" + name), true);
        ASSERT_TRUE(OBData(bytes.data(), bytes.size()).writeToFile_atomically(folder + "/" + name, true)) << name;
    }
    auto retitled = [&](const std::string& title) {
        auto changed = files;
        for (auto& [name, bytes] : changed)
            if (name == "OEBPS/content.opf") bytes.replace(bytes.find("The Lantern Keeper"), 18, title);
        return changed;
    };
    auto titleOf = [](const FLEpubBookFolder* book) {
        auto package = FLEpubPackageDocument::parse(*book, "OEBPS/content.opf", nullptr);
        return package ? package->title : std::string("(none)");
    };

    Ref<FLEpubBookFolder> onDisk = FLEpubBookFolder::makeWithPath(folder, nullptr);
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(titleOf(onDisk.get()), "The Lantern Keeper");
    for (const auto& [name, bytes] : retitled("The Lantern Giver")) {
        if (name != "OEBPS/content.opf") continue;
        ASSERT_TRUE(OBData(bytes.data(), bytes.size()).writeToFile_atomically(folder + "/" + name, true));
    }
    EXPECT_EQ(titleOf(onDisk.get()), "The Lantern Giver");

    const std::string zip = root.path() + "/F1.epub";
    zipEntries(zip, files);
    Ref<FLEpubBookFolder> zipped = FLEpubBookFolder::makeWithPath(zip, nullptr);
    ASSERT_TRUE(zipped);
    EXPECT_EQ(titleOf(zipped.get()), "The Lantern Keeper");
    EXPECT_EQ(titleOf(FLEpubBookFolder::makeWithPath(zip, nullptr).get()), "The Lantern Keeper");
    ASSERT_TRUE(OBFileManager::defaultManager()->removeItemAtPath(zip));
    zipEntries(zip, retitled("The Lantern Seller"));
    EXPECT_EQ(titleOf(FLEpubBookFolder::makeWithPath(zip, nullptr).get()), "The Lantern Seller");
    EXPECT_EQ(titleOf(zipped.get()), "The Lantern Keeper") << "the zip still open reads what it opened";
}

TEST(FLEpubBookFolder, AZipWhoseEntriesCouldNotAllBeUnpackedIsRefused) {
    OBTemporaryDeviceRoot root;
    const std::pair<std::string, std::string> mimetype{"mimetype", "application/epub+zip"};
    const std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> cases = {
        {"one path twice", {mimetype, {"OEBPS/a.xhtml", "one"}, {"OEBPS/./a.xhtml", "two"}}},
        {"a file where a folder is", {mimetype, {"OEBPS", "file"}, {"OEBPS/a.xhtml", "x"}}},
        {"a name that climbs out", {mimetype, {"../a.xhtml", "x"}}},
    };
    for (const auto& [why, entries] : cases) {
        const std::string zip = root.path() + "/refused.epub";
        OBFileManager::defaultManager()->removeItemAtPath(zip);
        zipEntries(zip, entries);
        Ref<OBError> error;
        EXPECT_FALSE(FLEpubBookFolder::makeWithPath(zip, &error)) << why;
        ASSERT_TRUE(error) << why;
        EXPECT_EQ(error->domain(), SFUZipArchiveErrorDomain) << why;
        EXPECT_EQ(error->code(), SFUZipArchiveErrorUnsafeEntryName) << why;
    }
}
