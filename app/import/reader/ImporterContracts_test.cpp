// What the importers rely on of the document engine and the utility library,
// one row per operation they call.
#include "app/import/reader/PFXCommon.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBFileManager.h"
#include "platform/frameworks/rvreading/persistence/RVKWarning.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvutility/OBString+SFUPath.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/frameworks/rvutility/RVUDynamicCast.h"
#include "platform/frameworks/rvutility/RVUNoCopyDictionary.h"
#include "platform/frameworks/rvutility/RVUPair.h"
#include "platform/frameworks/rvutility/RVUPerformanceTest.h"
#include "platform/frameworks/rvutility/RVUPointerKeyDictionary.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"
#include "platform/frameworks/rvutility/zip/SFUFileDataRepresentation.h"
#include "platform/frameworks/rvutility/zip/SFUMemoryDataRepresentation.h"
#include "platform/frameworks/rvutility/zip/SFUZipArchive.h"
#include "platform/frameworks/rvutility/zip/SFUZipEntry.h"
#include "platform/frameworks/rvutility/zip/SFUZipOutputStream.h"

#include <gtest/gtest.h>
#include <libxml/xmlreader.h>

#include <functional>

namespace {

// Small but well formed, so both the streaming reader and the tree parser accept it. It also
// serves as a file that is not a zip archive.
constexpr const char* kXml = "<?xml version='1.0'?><r><a/></r>";

// Writes two entries, one compressed with its size given in advance and one stored with its size
// unknown, so both ways of starting an entry are used. The archive row counts on exactly these two
// names.
std::string makeZip(const std::string& folder) {
    const std::string path = folder + "/p.zip";
    auto stream = SFUZipOutputStream::makeWithPath(path);
    const std::string text = kXml;
    // The size announced here must match the bytes written next.
    stream->beginEntryWithName_isCompressed_uncompressedSize("OPS/a.xml", true, text.size());
    stream->writeBuffer_size(text.data(), text.size());
    stream->beginUnknownSizeEntryWithName_isCompressed("mimetype", false);
    stream->writeBuffer_size("x", 1);
    // Closed before the path is handed out, because a zip file keeps its directory at the end.
    stream->close();
    return path;
}

// Reads the same data three times, as a stream, as a tree and as raw bytes, so a representation
// passes only if each access works after the ones before. The reader and the document belong to
// the caller and are freed here.
bool readsXml(const SFUDataRepresentation* data) {
    xmlTextReaderPtr reader = data->xmlReader();
    // xmlTextReaderRead returns 1 when it has reached a node, 0 at the end and -1 on an error. The
    // result is kept rather than returned at once, so that the reader is still freed.
    const bool read = reader && xmlTextReaderRead(reader) == 1;
    if (reader) xmlFreeTextReader(reader);
    xmlDocPtr doc = data->xmlDocument();
    const bool parsed = doc != nullptr;
    if (doc) xmlFreeDoc(doc);
    OBData all;
    // The length comparison makes sure the bytes arrived complete, not just that the call
    // succeeded.
    return read && parsed && data->readIntoData(&all) && all.length() == data->dataLength();
}

}  // namespace

TEST(ImporterContracts, EveryOperationTheImportersCallAnswersAsTheyRelyOn) {
    // The folder, paths and context are made once and shared by the rows, whose lambdas capture
    // them by reference. They must stay declared before the table and outlive the loop that runs
    // it.
    Ref<RVUTemporaryDirectory> folder = RVUTemporaryDirectory::make();
    const std::string zip = makeZip(folder->path());
    const std::string file = folder->path() + "/a.xml";
    OBFileManager::defaultManager()->createFileAtPath(file, OBData::fromString(kXml));
    Ref<RVPObjectContext> context = RVPObjectContext::make();

    // The operation is the label shown when a row fails, and the check answers true when the
    // operation behaves as expected. Building the table runs no check; that happens in the loop at
    // the end.
    struct Row {
        const char* operation;
        std::function<bool()> check;
    };
    const Row rows[] = {
        {"isZipArchiveAtPath:", [&] { return SFUZipArchive::isZipArchiveAtPath(zip) && !SFUZipArchive::isZipArchiveAtPath(file); }},
        {"initWithPath:collapseCommonRootDirectory:",
         [&] { return SFUZipArchive::makeWithPath_collapseCommonRootDirectory(zip, false) &&
                      !SFUZipArchive::makeWithPath_collapseCommonRootDirectory(file, false); }},
        {"entryWithName:, allEntryNames, data",
         [&] {
             // Collapsing is off, so the entry answers to its full name "OPS/a.xml". The folder
             // "OPS" was never written as an entry of its own and must not be found.
             auto archive = SFUZipArchive::makeWithPath_collapseCommonRootDirectory(zip, false);
             auto entry = archive->entryWithName("OPS/a.xml");
             return entry && entry->data() && !archive->entryWithName("OPS") && archive->allEntryNames().size() == 2;
         }},
        {"SFUFileDataRepresentation initWithPath:, xmlReader, xmlDocument, readIntoData:, dataLength",
         [&] { return readsXml(SFUFileDataRepresentation::makeWithPath(file).get()); }},
        {"SFUMemoryDataRepresentation initWithDataNoCopy:",
         [&] { return readsXml(SFUMemoryDataRepresentation::makeWithDataNoCopy(OBData::fromString(kXml)).get()); }},
        {"stringWithPathRelativeTo:allowBacktracking:",
         [&] { return PFXCommon::relativePathFromFile_toPath("/OPS/text/c.xhtml", "/OPS/images/a.png") == "../images/a.png"; }},
        {"RVUAssertionHandler handleFailureInFunction:file:lineNumber:description:",
         [&] {
             // The capture has to exist before the failure is raised, or the message would not be
             // recorded in it. Finding "broken 1" shows that the format arguments were filled in.
             OBAssertionCapture capture;
             RVU_ASSERT_FAILURE("-[T t]", "broken %d", 1);
             return capture.contains("broken 1");
         }},
        {"RVUPerformanceTest startTimer:, endTimer:",
         [&] {
             // The timer is started and ended under the same name. Only the presence of a
             // measurement is checked, as its length differs from run to run.
             RVUPerformanceTest::sharedInstance()->startTimer("import");
             return RVUPerformanceTest::sharedInstance()->endTimer("import").has_value();
         }},
        {"RVUDynamicCast", [&] { return RVUDynamicCast<RVKWarning>(Ref<OBObject>(RVKWarning::warningWithMessage("w"))) &&
                                         !RVUDynamicCast<RVPData>(Ref<OBObject>(RVKWarning::warningWithMessage("w"))); }},
        {"RVUPair initWithFirst:second:",
         [&] {
             // Two separate objects, so a pair that swapped its halves or stored one of them twice
             // would fail.
             Ref<OBObject> a = RVKWarning::warningWithMessage("a"), b = RVKWarning::warningWithMessage("b");
             auto pair = RVUPair::pairWithFirst_second(a, b);
             return pair->first() == a && pair->second() == b;
         }},
        {"RVUNoCopyDictionary, RVUPointerKeyDictionary",
         [&] {
             // The two warnings carry the same message but are different objects. The pointer
             // dictionary must find the value by the first and nothing by the second, which shows
             // that it goes by identity and not by content. The no-copy dictionary is asked only
             // for the key it was given.
             Ref<OBObject> key = RVKWarning::warningWithMessage("k"), equal = RVKWarning::warningWithMessage("k");
             auto identity = RVUPointerKeyDictionary::make();
             identity->setObject_forKey(key, key.get());
             auto noCopy = RVUNoCopyDictionary::make();
             noCopy->setObject_forKey(key, key.get());
             return identity->objectForKey(key.get()) == key && !identity->objectForKey(equal.get()) &&
                    noCopy->objectForKey(key.get()) == key;
         }},
        {"RVUColor blackColor, colorWithRed:green:blue:alpha:, colorWithAlphaComponent:",
         [&] {
             // Asks only that colours come back, not what their components are.
             return RVUColor::blackColor() && bool(RVUColor::colorWithRed_green_blue_alpha(1, 0, 0, 1)->colorWithAlphaComponent(0.5));
         }},
        {"RVKWarning warningWithMessage:", [&] { return RVKWarning::warningWithMessage("m")->message() == "m"; }},
        {"RVPData of a package file", [&] { return bool(RVPData::makeWithData_filename_context(OBData::fromString("x"), "a.png", context.get())); }},
        {"RVWPStorage made with a style sheet and a kind, appended, searched",
         [&] {
             // Kept in a local because the storage is given a bare pointer to it.
             auto sheet = RVSStylesheet::makeWithContext_canCullStyles(context.get(), false);
             auto storage = RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
                 context.get(), "ab", RVWPStorageKindBody, sheet.get());
             // "ab" becomes "abc\nd": five characters, with the line break at index 3. The search
             // must therefore see the appended text as well as the first string.
             storage->appendString("c\nd");
             return storage->length() == 5 && storage->rangeOfString_searchOptions_range("\n", 0, storage->range()).location == 3;
         }},
        {"RVSStylesheet child resolving through its parent",
         [&] {
             // Both sheets are made in the same context, and the row checks that the parent set on
             // the child is the one read back.
             auto parent = RVSStylesheet::makeWithContext_canCullStyles(context.get(), false);
             auto child = RVSStylesheet::makeWithContext_canCullStyles(context.get(), false);
             child->setParent(parent.get());
             return child->parent() == parent;
         }},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after one fails, and the trace names
    // the row.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.operation);
        EXPECT_TRUE(row.check());
    }
}
