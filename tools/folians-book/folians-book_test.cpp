/*
 * Runs the folians-book program through a shell, as a user would, and checks its exit status, its
 * JSON and its error lines. The FoliansBook fixture gives a test a device root with two folders:
 * one is the tool's TMPDIR, the other takes its captured output. Keeping them apart lets a test
 * ask that the first be empty once a run ends. Books come from the source tree's fixtures, from
 * zips made of them, or from small and hostile zips written entry by entry with zipEntries and
 * package.
 */
#include "tools/folians-book/FoliansBookTesting.h"

#include "platform/core/OBData.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/frameworks/rvutility/zip/SFUZipOutputStream.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <ctime>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string fixture(const std::string& name) { return std::string(VYN_SOURCE_DIR) + "/tests/fixtures/epub/" + name; }

// One finished run: its exit status, or -1 when the shell did not exit normally, and the whole of
// both output streams.
struct ToolRun {
    int status;
    std::string out, err;
};

using foliansbooktest::read;
using foliansbooktest::zipFolder;

// The relative paths of what lies in the folder, nested entries included; an empty list shows that
// a run left nothing behind.
std::vector<std::string> treeOf(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : OBFileManager::defaultManager()->enumerateDirectoryAtPath(folder)) names.push_back(e.relativePath);
    return names;
}

// Runs the tool with its temporary folders in `tmp`.
ToolRun run(const std::string& args, const std::string& tmp, const std::string& outputs) {
    // The arguments reach the shell as they are, so callers put quotes around paths that may hold
    // blanks. The two folders are not quoted here and must have none.
    std::string command = "TMPDIR=" + tmp + " " + std::string(FOLIANS_BOOK_TOOL) + " " + args + " > " + outputs +
                          "/stdout 2> " + outputs + "/stderr";
    int status = std::system(command.c_str());
    // std::system gives a wait status, not an exit code: an exit with 2 arrives as 512 on Linux
    // and has to be decoded.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read(outputs + "/stdout"), read(outputs + "/stderr")};
}

// A zip of the entries given, in order ("mimetype" stored, the rest compressed).
void zipEntries(const std::string& zip, const std::vector<std::pair<std::string, std::string>>& entries) {
    auto out = SFUZipOutputStream::makeWithPath(zip);
    for (const auto& [name, bytes] : entries) {
        // The name is written just as given, which lets a test store names such as
        // "../../escaped.txt" that zipping a folder would not produce.
        out->beginEntryWithName_isCompressed_uncompressedSize(name, name != "mimetype", bytes.size());
        out->writeBuffer_size(bytes.data(), bytes.size());
    }
    // An ASSERT in a helper returns from the helper alone; the test calling it goes on, marked as
    // failed.
    ASSERT_TRUE(out->close());
}

const std::pair<std::string, std::string> kMimetype{"mimetype", "application/epub+zip"};
// It names "content.opf" at the root of the zip, the name under which package() returns its entry.
// The two have to change together.
const std::pair<std::string, std::string> kContainer{
    "META-INF/container.xml",
    "<?xml version=\"1.0\"?><container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">"
    "<rootfiles><rootfile full-path=\"content.opf\" media-type=\"application/oebps-package+xml\"/></rootfiles>"
    "</container>"};

// A package of one spine document "ch1.xhtml"; `doctype` and `title` as given.
std::pair<std::string, std::string> package(const std::string& title, const std::string& doctype = {}) {
    // Title and doctype go in unescaped, so a title may hold entity references that the doctype
    // declares. The doctype stands between the XML declaration and the root element, the place XML
    // allows it.
    return {"content.opf", "<?xml version=\"1.0\"?>" + doctype +
                               "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"u\">"
                               "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:identifier id=\"u\">small"
                               "</dc:identifier><dc:title>" +
                               title +
                               "</dc:title></metadata><manifest><item id=\"c\" href=\"ch1.xhtml\" "
                               "media-type=\"application/xhtml+xml\"/></manifest><spine><itemref idref=\"c\"/></spine>"
                               "</package>"};
}

// The start time of this process, as /proc gives it (field 22 of its stat line).
std::string ownStartTime() {
    std::string stat = read("/proc/self/stat");
    // The second field is the program's name in parentheses and may itself hold blanks or
    // parentheses, so counting starts after the last ")".
    std::istringstream fields(stat.substr(stat.rfind(')') + 1));
    std::string field;
    // The first field read is number 3, the process state; twenty reads, 3 to 22, leave the start
    // time in `field`.
    for (int i = 3; i <= 22; ++i) fields >> field;
    return field;
}

// GoogleTest builds a new fixture object for each test, so scratch folders left by one test cannot
// be taken for another's.
class FoliansBook : public testing::Test {
protected:
    void SetUp() override {
        tmp = root.makeFolder("/work/tmp");
        outputs = root.makeFolder("/work/out");
    }
    ToolRun info(const std::string& path) { return run("info '" + path + "'", tmp, outputs); }
    OBTemporaryDeviceRoot root;
    std::string tmp, outputs;
};

}  // namespace

TEST_F(FoliansBook, PrintsTheSpineAndTableOfContentsOfAFolderAndOfItsZip) {
    std::string zip = root.path() + "/work/F1.epub";
    zipFolder(fixture("F1-reflowable"), zip);
    std::string printed;
    // The folder comes first and its output is kept; the zip's must then equal it byte for byte.
    for (const std::string& path : {fixture("F1-reflowable"), zip}) {
        ToolRun r = info(path);
        ASSERT_EQ(r.status, 0) << path << ": " << r.err;
        Ref<OBError> error;
        OBValue json = OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(r.out), 0, &error);
        ASSERT_TRUE(json.isDictionary()) << r.out;
        EXPECT_EQ(json["title"], OBValue("The Lantern Keeper"));
        EXPECT_EQ(json["authors"], OBValue::array({"Mira Solano", "Teo Varga"}));
        EXPECT_EQ(json["language"], OBValue("en"));
        // The spine only, in reading order; the non-linear item is marked.
        const OBArray& documents = json["documents"].array();
        ASSERT_EQ(documents.size(), 6u);
        // Ordinals count from 0, so they equal the index in the list. The href starts at the
        // book's root and keeps its blank unescaped.
        EXPECT_EQ(documents[3], OBValue::dictionary({{"href", "OEBPS/text/ch 2.xhtml"}, {"ordinal", 3}, {"linear", true}}));
        EXPECT_EQ(documents[4]["linear"], OBValue(false));
        for (const auto& d : documents) EXPECT_NE(d["href"], OBValue("OEBPS/text/extra.xhtml"));
        const OBArray& toc = json["toc"].array();
        ASSERT_EQ(toc.size(), 6u);
        // A contents entry keeps its fragment, and level 1 puts it one below the top level.
        EXPECT_EQ(toc[1], OBValue::dictionary({{"title", "The Light"}, {"href", "OEBPS/text/ch1.xhtml#s1"}, {"level", 1}}));
        EXPECT_EQ(toc[5]["level"], OBValue(1));
        // The zip reads as the folder does.
        if (printed.empty()) printed = r.out;
        else EXPECT_EQ(r.out, printed);
    }
    EXPECT_TRUE(treeOf(tmp).empty()) << "the scratch folder is removed";
}

TEST_F(FoliansBook, BooksItCannotReadExitWithTheErrorOnOneLine) {
    const std::string work = root.path() + "/work/";
    std::string escaping = work + "escaping.epub", bomb = work + "bomb.epub", absolute = work + "absolute.epub",
                hollow = work + "hollow.epub", entities = work + "entities.epub", pipe = work + "pipe.epub",
                piped = work + "piped";
    // Two steps up from the scratch folder, or from a folder directly inside it, lead to the two
    // places where the end of this test looks for "escaped.txt".
    zipEntries(escaping, {kMimetype, {"../../escaped.txt", "x"}});
    zipEntries(absolute, {kMimetype, {work + "absolute.txt", "x"}});
    // 16 MiB of zeros deflate to a few kilobytes. That is far below the 1G allowed in all by
    // default, so what refuses this book is the ratio of one entry's size to its compressed size.
    zipEntries(bomb, {kMimetype, {"OEBPS/zeros.xhtml", std::string(16 << 20, '\0')}});
    // Its only spine document is not in the zip.
    zipEntries(hollow, {kMimetype, kContainer, package("Hollow")});
    // One entity of 64 KiB, referenced 20 times in the title.
    std::string twenty;
    // Twenty references to 64 KiB come to 1,280 KiB of text from a package that is little more
    // than 64 KiB long.
    for (int i = 0; i < 20; ++i) twenty += "&e;";
    // The entity is internal and holds no other entity, so the refusal of external and nested ones
    // does not apply; the book has to be stopped by how far it expands.
    zipEntries(entities, {kMimetype, kContainer,
                          package(twenty, "<!DOCTYPE package [<!ENTITY e \"" + std::string(64 << 10, 'e') + "\">]>"),
                          {"ch1.xhtml", "<html xmlns=\"http://www.w3.org/1999/xhtml\"/>"}});
    // A pipe given as the book, and one inside a book's folder.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // The pipe goes into a copy, since the fixture in the source tree serves other tests.
    ASSERT_TRUE(OBFileManager::defaultManager()->copyItemAtPath(fixture("F1-reflowable"), piped));
    // Nothing ever writes to these pipes. A plain blocking open for reading would wait for a
    // writer and hang the run, so they have to be recognised by their file type.
    ASSERT_EQ(::mkfifo((piped + "/OEBPS/text/waiting.xhtml").c_str(), 0600), 0);
    // `line` is a part of the message peculiar to the fault; the sentence around it is the same
    // for the whole table and is checked in the loop.
    struct Case {
        std::string path;
        std::string line;
    };
    const std::vector<Case> cases = {
        {fixture("F7-no-container"), "META-INF/container.xml cannot be read"},
        {fixture("F7-bad-package"), "OEBPS/content.opf is not well-formed XML"},
        {fixture("F7-no-spine"), "OEBPS/content.opf has no spine"},
        {fixture("hostile-external-entity"), "declares the external or nested entity"},
        {fixture("hostile-nested-entity"), "declares the external or nested entity"},
        {fixture("hostile-escaping-href"), "leaves the book's folder"},
        {escaping, "leaves the destination"},
        {absolute, "leaves the destination"},
        {bomb, "times its compressed size"},
        {hollow, "is not in the book"},
        {entities, "entities expand too far"},
        {pipe, "not a regular file"},
        {piped, "special file"},
    };
    for (const auto& c : cases) {
        ToolRun r = info(c.path);
        EXPECT_EQ(r.status, 1) << c.path;
        EXPECT_TRUE(r.out.empty());
        // One sentence naming the book and what is wrong, without the layers' domains and codes.
        EXPECT_EQ(r.err.find("folians-book: The book at " + c.path + " could not be opened: "), 0u) << r.err;
        // The reason matters as much as the status: a hostile book refused for some unrelated
        // fault would also exit 1.
        EXPECT_NE(r.err.find(c.line), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("Domain"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find(".\n"), r.err.size() - 2) << r.err;
        // find gives the first line break, so finding it at the last position means there is no
        // other. On empty output both sides would be the same wrapped value, but the check of the
        // opening words has failed by then.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        EXPECT_TRUE(treeOf(tmp).empty()) << c.path;
    }
    // A refusal could still come after a file was written, so the places the hostile names point
    // to are looked at too.
    EXPECT_FALSE(OBFileManager::defaultManager()->fileExistsAtPath(root.path() + "/work/escaped.txt"));
    EXPECT_FALSE(OBFileManager::defaultManager()->fileExistsAtPath(root.path() + "/work/absolute.txt"));
    EXPECT_FALSE(OBFileManager::defaultManager()->fileExistsAtPath(root.path() + "/escaped.txt"));
}

TEST_F(FoliansBook, UsageErrorsExitTwoWithOneLineSayingWhatWasWrong) {
    // The first two cases reach folians-book-info because the router sends it any command it does
    // not know, and an empty command line. In the last, 99999999999 × 2^30 is about 1.07 × 10^20,
    // past the 1.8 × 10^19 that 64 bits hold: it must be refused, not wrapped round to a small
    // limit.
    const std::pair<std::string, std::string> cases[] = {
        {"", "no command given"},
        {"show x", "unknown command \"show\""},
        {"info", "info needs a PATH"},
        {"info a b", "unexpected argument \"b\""},
        {"info --verbose a", "unknown option \"--verbose\""},
        {"info a --max-unpacked-size", "--max-unpacked-size needs a size"},
        {"info --max-unpacked-size 12Q a", "--max-unpacked-size takes a size such as 512M, not \"12Q\""},
        {"info --max-unpacked-size=0 a", "--max-unpacked-size takes a size such as 512M, not \"0\""},
        {"info --max-unpacked-size 99999999999G a", "--max-unpacked-size takes a size such as 512M, not \"99999999999G\""},
    };
    for (const auto& [args, problem] : cases) {
        ToolRun r = run(args, tmp, outputs);
        // 2 marks a wrong command line, as against the 1 of a book that cannot be opened.
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_TRUE(r.out.empty()) << args;
        EXPECT_EQ(r.err.find("folians-book: " + problem), 0u) << args << ": " << r.err;
        // The usage stands on the same line as the problem, since the next check allows one line
        // break, at the end.
        EXPECT_NE(r.err.find("usage: folians-book info"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    }
    // A path after "--" may begin with a dash.
    const std::string dashed = root.path() + "/work/-book";
    ASSERT_TRUE(OBFileManager::defaultManager()->copyItemAtPath(fixture("F2-epub2-ncx"), dashed));
    EXPECT_EQ(run("info -- '" + dashed + "'", tmp, outputs).status, 0);
}

TEST_F(FoliansBook, ABookMayUnpackOnlyToTheSizeAllowed) {
    // Three entries of 64 KiB that compress to almost nothing.
    const std::string zip = root.path() + "/work/spacious.epub";
    const std::string block(64 << 10, '\0');
    // The blocks make 196,608 bytes together, above both limits below, while one block of 65,536
    // is under either. Two blocks, 131,072, still fit in 150000, so that case needs the sum over
    // all three.
    zipEntries(zip, {kMimetype, {"a.bin", block}, {"b.bin", block}, {"c.bin", block}});
    // The limit is given once as a separate word with a suffix and once after "=" as plain bytes,
    // so both spellings are covered.
    for (std::string limit : {"--max-unpacked-size 100K", "--max-unpacked-size=150000"}) {
        ToolRun r = run("info " + limit + " '" + zip + "'", tmp, outputs);
        EXPECT_EQ(r.status, 1) << limit;
        // The zip has no container.xml, yet the message is about size: the limit is applied before
        // the parse could complain of the missing file.
        EXPECT_EQ(r.err.find("folians-book: The book at " + zip + " could not be opened: The archive expands to more than "), 0u) << r.err;
        EXPECT_TRUE(treeOf(tmp).empty()) << "nothing was unpacked";
    }
    // A book within the size allowed opens.
    const std::string book = root.path() + "/work/F2.epub";
    zipFolder(fixture("F2-epub2-ncx"), book);
    ToolRun r = run("info --max-unpacked-size 1M '" + book + "'", tmp, outputs);
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(FoliansBook, ScratchFoldersOfRunsNoLongerAliveAreRemoved) {
    const std::string pid = std::to_string(::getpid());
    // The names hold a process id, a start time and a random tail. `dead` has this process's id
    // with another start time, as when an id is used again; `gone` has an id above the highest
    // Linux gives out; `unknown` has neither number, so nothing tells whose it is.
    const std::string dead = tmp + "/folians-book-" + pid + "-1-Ab3dEf", gone = tmp + "/folians-book-2147483647-5-Zz9yXw",
                      alive = tmp + "/folians-book-" + pid + "-" + ownStartTime() + "-Kp2mQr",
                      unknown = tmp + "/folians-book-Lm4nOp";
    for (const std::string& folder : {dead, gone, alive, unknown})
        ASSERT_TRUE(OBFileManager::defaultManager()->createDirectoryAtPath(folder + "/book/OEBPS", true));
    // Any run sweeps the folder, so the book opened here does not matter.
    ToolRun r = info(fixture("F2-epub2-ncx"));
    EXPECT_EQ(r.status, 0) << r.err;
    // This test's own process is alive: a folder of its id and start time stays, one of another start time goes.
    EXPECT_EQ(treeOf(tmp), (std::vector<std::string>{alive.substr(tmp.size() + 1), alive.substr(tmp.size() + 1) + "/book",
                                                       alive.substr(tmp.size() + 1) + "/book/OEBPS",
                                                       unknown.substr(tmp.size() + 1), unknown.substr(tmp.size() + 1) + "/book",
                                                       unknown.substr(tmp.size() + 1) + "/book/OEBPS"}));
}

TEST_F(FoliansBook, WithoutTMPDIRRunsKeepTheirFoldersInSharedMemory) {
    // Making a folder inside a directory takes both the right to write to it and the right to
    // search it.
    if (::access("/dev/shm", W_OK | X_OK) != 0) GTEST_SKIP() << "no writable /dev/shm: the runs use /tmp";
    // A dead run's folder there is swept by the next run, which shows the next run looks there.
    const std::string dead = "/dev/shm/folians-book-" + std::to_string(::getpid()) + "-1-" + std::to_string(::time(nullptr));
    // Start time 1 is not this process's, so the folder counts as a dead run's although the id is
    // alive. The clock at the end keeps the name apart from one left by an earlier run of this
    // test.
    ASSERT_TRUE(OBFileManager::defaultManager()->createDirectoryAtPath(dead + "/device", true));
    // run() always sets TMPDIR, so the command is put together here, with any inherited value
    // taken out.
    const std::string command = "env -u TMPDIR " + std::string(FOLIANS_BOOK_TOOL) + " info '" + fixture("F2-epub2-ncx") +
                                "' > " + outputs + "/stdout 2> " + outputs + "/stderr";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << read(outputs + "/stderr");
    EXPECT_FALSE(OBFileManager::defaultManager()->fileExistsAtPath(dead));
    // Shared memory lies outside the temporary device root; if the sweep did not happen, the
    // folder would stay after the test.
    OBFileManager::defaultManager()->removeItemAtPath(dead);
}

TEST_F(FoliansBook, ABookWhoseIdentifierNoHostCanCarryOpensUnderADerivedKey) {
    ToolRun r = info(fixture("F8-unsafe-identifier"));
    ASSERT_EQ(r.status, 0) << r.err;
    Ref<OBError> error;
    OBValue json = OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(r.out), 0, &error);
    // The identifier is reported unchanged, with its accents, slashes and colon; what is derived
    // from it is the database key alone.
    EXPECT_EQ(json["uniqueIdentifier"], OBValue("bibliothèque.example.org/manuel/épub:2/lanternes.fr.epub"));
    // rfind from position 0 looks at the start of the string and nowhere else, so this asks for a
    // prefix.
    EXPECT_EQ(json["databaseKey"].string().rfind("id-", 0), 0u) << r.out;
    EXPECT_EQ(json["documents"].array().size(), 1u);
}

// What `info` printed of each fixture and real book before books were read in
// place (tools/folians-book/fixtures/info): it must not change. A fixture is
// read as its folder and as its zip; a real book (installed by scripts/setup)
// as the zip it comes in.
TEST_F(FoliansBook, PrintsEveryFixtureAndRealBookAsRecorded) {
    const std::string recorded = std::string(VYN_SOURCE_DIR) + "/tools/folians-book/fixtures/info/";
    // The Ubuntu packaging guide lies in its own package's folder; any other recorded name is
    // taken to be a book of the live manual.
    auto realBook = [](const std::string& name) {
        if (name == "ubuntu-packaging-guide") return "/usr/share/doc/ubuntu-packaging-guide-epub/" + name + ".epub";
        return "/usr/share/doc/live-manual/epub/" + name + ".epub";
    };
    // Counted so that the loop cannot pass by finding nothing: an empty or misplaced folder of
    // records would otherwise compare no book at all.
    size_t fixtures = 0, books = 0;
    for (const auto& e : OBFileManager::defaultManager()->enumerateDirectoryAtPath(recorded)) {
        // The name of the record without ".json" is the name of the book: "F1-reflowable.json"
        // stands for the fixture "F1-reflowable".
        const std::string name = e.relativePath.substr(0, e.relativePath.size() - std::string(".json").size());
        const std::string expected = read(e.path);
        ASSERT_FALSE(expected.empty()) << e.path;
        std::vector<std::string> paths;
        // A name that exists among the fixtures is one; any other has to be an installed book, and
        // its absence fails the test instead of skipping it.
        if (OBFileManager::defaultManager()->fileExistsAtPath(fixture(name))) {
            const std::string zip = root.path() + "/work/" + name + ".epub";
            zipFolder(fixture(name), zip);
            paths = {fixture(name), zip};
            ++fixtures;
        } else {
            paths = {realBook(name)};
            ASSERT_TRUE(OBFileManager::defaultManager()->fileExistsAtPath(paths[0])) << paths[0] << ": run scripts/setup";
            ++books;
        }
        for (const auto& path : paths) {
            ToolRun r = info(path);
            ASSERT_EQ(r.status, 0) << path << ": " << r.err;
            // The comparison is by bytes, blanks and key order included. One record serves folder
            // and zip, so the output must not depend on the book's path or on how it is packed.
            EXPECT_EQ(r.out, expected) << path;
        }
    }
    // Lower bounds, so new records can be added without a change here.
    EXPECT_GE(fixtures, 6u);
    EXPECT_GE(books, 11u);
}

TEST_F(FoliansBook, ServesOneResourceAsABookPageGetsItAndRefusesPathsOutOfTheBook) {
    std::string zip = root.path() + "/work/F1.epub";
    zipFolder(fixture("F1-reflowable"), zip);
    const std::string cover = read(fixture("F1-reflowable/OEBPS/images/cover.png"));
    for (const std::string& book : {fixture("F1-reflowable"), zip}) {
        const std::string out = root.path() + "/work/out.bin";
        ToolRun r = run("resource '" + book + "' 'OEBPS/text/ch 2.xhtml' --out '" + out + "'", tmp, outputs);
        ASSERT_EQ(r.status, 0) << r.err;
        OBValue json = OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(r.out), 0, nullptr);
        ASSERT_TRUE(json.isDictionary()) << r.out;
        EXPECT_EQ(json["mimeType"], OBValue("application/xhtml+xml"));
        // The path is given with a plain blank and comes back escaped as %20 in the URL.
        EXPECT_NE(json["url"].stringValue().find("/OEBPS/text/ch%202.xhtml"), std::string::npos) << r.out;
        EXPECT_EQ(read(out), read(fixture("F1-reflowable/OEBPS/text/ch 2.xhtml")));
        EXPECT_EQ(json["length"], OBValue(int64_t(read(out).size())));

        r = run("resource '" + book + "' OEBPS/images/cover.png", tmp, outputs);
        ASSERT_EQ(r.status, 0) << r.err;
        json = OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(r.out), 0, nullptr);
        // Under the default scheme a PNG is answered as an SVG document, which is what a book
        // page's load receives for it; the foliansimg scheme below gives the picture's own bytes.
        EXPECT_EQ(json["mimeType"], OBValue("image/svg+xml"));
        r = run("resource '" + book + "' OEBPS/images/cover.png --scheme foliansimg --out '" + out + "'", tmp, outputs);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(read(out), cover);

        // A path that climbs out of the book is refused for permission, while one that is merely
        // absent is "not found". The wording keeps the two apart, since both exit 1.
        r = run("resource '" + book + "' ../../etc/passwd", tmp, outputs);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.find("folians-book: ../../etc/passwd cannot be read from " + book + ": "), 0u) << r.err;
        EXPECT_NE(r.err.find("permission"), std::string::npos) << r.err;
        r = run("resource '" + book + "' OEBPS/none.xhtml", tmp, outputs);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.find("folians-book: OEBPS/none.xhtml cannot be read from " + book + ": "), 0u) << r.err;
        EXPECT_NE(r.err.find("not found"), std::string::npos) << r.err;
    }
    // A scheme other than the two known ones and a missing HREF are faults of the command line,
    // hence 2 and not 1.
    EXPECT_EQ(run("resource " + zip + " x --scheme http", tmp, outputs).status, 2);
    EXPECT_EQ(run("resource " + zip, tmp, outputs).status, 2);
    EXPECT_TRUE(treeOf(tmp).empty()) << "the scratch folder is removed";
}

// A book's facts need only the book model: the program that prints them loads no drawing, web,
// media, SVG, GL or PDF library, and the reader commands' program loads SVG and codecs only on use
// (GL it links: a textbook's 3-D scenes and slide shows draw through it).
TEST_F(FoliansBook, InfoLoadsOnlyTheBookModelsLibrariesAndTheReaderCommandsNoCodecs) {
    auto loaded = [&](const std::string& program) {
        // With this variable set, the dynamic loader prints the libraries it would load and ends
        // without running the program, so no arguments are needed.
        std::system(("LD_TRACE_LOADED_OBJECTS=1 '" + program + "' > " + outputs + "/loaded").c_str());
        return read(outputs + "/loaded");
    };
    const std::string tool = FOLIANS_BOOK_TOOL;
    // The programs stand side by side in one folder, which is how the router finds them too.
    const std::string reader = tool.substr(0, tool.find_last_of('/') + 1) + "folians-book-reader";
    const std::string info = loaded(tool), commands = loaded(reader);
    // An empty listing would satisfy every check that a library is absent. A library known to be
    // there shows that each listing was really made.
    ASSERT_NE(info.find("libc.so"), std::string::npos) << info;
    ASSERT_NE(commands.find("libcairo"), std::string::npos) << commands;
    for (const char* name : {"librsvg", "libavcodec", "libavformat", "libEGL", "libGL", "libmupdf", "libgstreamer"}) {
        EXPECT_EQ(info.find(name), std::string::npos) << name << " in\n" << info;
        // The graphics libraries are exempt in the reader's listing alone; the tool's listing may
        // hold none of the names.
        const bool gl = std::string_view(name).starts_with("libEGL") || std::string_view(name).starts_with("libGL");
        if (!gl) {
            EXPECT_EQ(commands.find(name), std::string::npos) << name << " in\n" << commands;
        }
    }
    for (const char* name : {"libcairo", "libpango", "libcurl", "libgumbo", "libarchive"})
        EXPECT_EQ(info.find(name), std::string::npos) << name << " in\n" << info;
}

// Without the reader commands' program beside it, a reader command says which program is missing.
TEST_F(FoliansBook, AReaderCommandWithoutItsProgramSaysWhichIsMissing) {
    const std::string alone = root.makeFolder("/work/alone");
    const std::string copy = alone + "/folians-book";
    // It has to be a copy: the router finds its folder through /proc/self/exe, which resolves a
    // symbolic link, so a link would lead back to the real folder and its reader program.
    ASSERT_EQ(std::system(("cp '" + std::string(FOLIANS_BOOK_TOOL) + "' '" + copy + "'").c_str()), 0);
    const std::string command = copy + " read '" + fixture("F1-reflowable") + "' --page 1 > " + outputs + "/stdout 2> " +
                                outputs + "/stderr";
    const int status = std::system(command.c_str());
    // The status is the router's own: execv returns only when it fails, and main then prints the
    // path it tried and answers 1.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_NE(read(outputs + "/stderr").find("cannot start " + alone + "/folians-book-reader"), std::string::npos)
        << read(outputs + "/stderr");
}
