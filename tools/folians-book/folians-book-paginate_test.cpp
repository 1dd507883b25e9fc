/*
 * Runs the folians-book tool as a separate process and checks the page numbers its paginate
 * command prints. Runs given one device folder share a book database, so a test passes the same
 * folder to meet stored records and a new one to have the book numbered afresh. documentsOf turns
 * a run's JSON into comparable triples while checking that they add up. The tests on installed
 * books share checkRealBook, which also holds the counts against those of the tool's open command.
 */
#include "tools/folians-book/FoliansBookTesting.h"

#include "platform/core/OBData.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <future>
#include <sys/wait.h>

namespace {

struct PaginateRun {
    int status;
    std::string out, err;
    OBValue json() const { return OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(out), 0, nullptr); }
};

class FoliansBookPaginate : public testing::Test {
protected:
    OBTemporaryDeviceRoot root;
    std::string tmp = root.makeFolder("/work/tmp");
    int devices = 0;

    // A device of its own: a fresh book database that the runs on it share.
    std::string newDevice() { return root.makeFolder("/devices/" + std::to_string(devices++)); }
    // The two variables are set for this one command, so runs on several threads leave the test
    // process's own environment untouched. The tag names the output files, all in the one tmp
    // folder, so runs that overlap in time need different tags.
    PaginateRun run(const std::string& device, const std::string& args, const std::string& tag) {
        const std::string out = tmp + "/" + tag + ".out", err = tmp + "/" + tag + ".err";
        const std::string command = "TMPDIR=" + tmp + " VYN_ROOT=" + device + " " + FOLIANS_BOOK_TOOL + " " + args + " > " + out +
                                    " 2> " + err;
        const int status = std::system(command.c_str());
        // A child that did not exit normally gives -1, which matches neither the 0 nor the 2 a
        // test expects. Both files are read here, before they are removed below.
        PaginateRun r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, foliansbooktest::read(out), foliansbooktest::read(err)};
        OBFileManager::defaultManager()->removeItemAtPath(out);
        OBFileManager::defaultManager()->removeItemAtPath(err);
        return r;
    }
    // The documents of a result as (ordinal, start, count), checked to follow on from each other.
    static std::vector<std::array<int64_t, 3>> documentsOf(const OBValue& result) {
        std::vector<std::array<int64_t, 3>> out;
        // The page the next document must start on. Counts of 3, 1 and 5 need the starts 1, 4 and
        // 5 and leave next at 10, so the book's pageCount must be 9 and a contents entry may name
        // pages 1 to 9.
        int64_t next = 1;
        for (const OBValue& d : result["documents"].array()) {
            out.push_back({d["ordinal"].longLongValue(), d["startPage"].longLongValue(), d["pageCount"].longLongValue()});
            EXPECT_EQ(out.back()[1], next);
            EXPECT_GE(out.back()[2], 1);
            // Taken from the start the tool printed, not from the expected one, so a single gap is
            // reported once and not again for the documents after it.
            next = out.back()[1] + out.back()[2];
        }
        EXPECT_EQ(result["pageCount"].longLongValue(), next - 1);
        for (const OBValue& entry : result["toc"].array()) {
            EXPECT_GE(entry["page"].longLongValue(), 1) << entry["title"].string();
            EXPECT_LT(entry["page"].longLongValue(), next) << entry["title"].string();
        }
        return out;
    }
    // Pass fontSizeMatters as false for a book whose page counts may stay the same when the size
    // step changes.
    void checkRealBook(const std::string& book, bool fontSizeMatters);
};

}  // namespace

// Both runs use one device and the same page size, so the second finds what the first stored.
// Equal lookup keys show that the two asked for the same pagination.
TEST_F(FoliansBookPaginate, ASecondRunAnswersFromTheStoredRecordsWithTheSameNumbers) {
    const std::string book = std::string(VYN_SOURCE_DIR) + "/tests/fixtures/epub/F1-reflowable";
    const std::string device = newDevice();
    PaginateRun first = run(device, "paginate '" + book + "' --width 600 --height 800", "first");
    ASSERT_EQ(first.status, 0) << first.err;
    PaginateRun second = run(device, "paginate '" + book + "' --width 600 --height 800", "second");
    ASSERT_EQ(second.status, 0) << second.err;
    const OBValue a = first.json(), b = second.json();
    EXPECT_FALSE(a["fromCache"].boolValue());
    EXPECT_TRUE(b["fromCache"].boolValue());
    EXPECT_EQ(a["lookupKey"].string(), b["lookupKey"].string());
    EXPECT_EQ(documentsOf(a), documentsOf(b));
    EXPECT_FALSE(a["toc"].array().empty());
    EXPECT_EQ(OBValue(a["toc"]), OBValue(b["toc"]));

    PaginateRun wrong = run(device, "paginate", "wrong");
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find("paginate needs a BOOK"), std::string::npos) << wrong.err;
}

// Whole-book counts at two sizes and two size steps, equal in two fresh runs; at the first the sum of
// "open"'s chapter counts.
void FoliansBookPaginate::checkRealBook(const std::string& book, bool fontSizeMatters) {
    // A book that is not installed ends the check here with a printed note, and the calling test
    // passes.
    if (!OBFileManager::defaultManager()->fileExistsAtPath(book)) {
        std::printf("skipped %s: not installed\n", book.c_str());
        return;
    }
    // The second entry differs from the first in the size step alone and the third in the page
    // size alone, so each comparison with counts[0] below tests one influence.
    const std::vector<std::string> settings = {"--width 768 --height 1024 --size-step 2", "--width 768 --height 1024 --size-step 5",
                                               "--width 414 --height 736 --size-step 2"};
    std::vector<std::vector<std::array<int64_t, 3>>> counts;
    for (size_t s = 0; s < settings.size(); ++s) {
        const std::string args = "paginate '" + book + "' " + settings[s];
        auto once = std::async(std::launch::async, [&] { return run(newDevice(), args, "p" + std::to_string(s)); });
        PaginateRun again = run(newDevice(), args, "q" + std::to_string(s));
        PaginateRun first = once.get();
        ASSERT_EQ(first.status, 0) << first.err;
        ASSERT_EQ(again.status, 0) << again.err;
        counts.push_back(documentsOf(first.json()));
        EXPECT_EQ(counts.back(), documentsOf(again.json())) << settings[s];
    }
    // The packaging guide keeps its own text size (its chapters show alike at every step in the reader too).
    if (fontSizeMatters) {
        EXPECT_NE(counts[0], counts[1]) << "a larger size step gives other pages";
    }
    EXPECT_NE(counts[0], counts[2]) << "a smaller page gives other pages";
#ifndef __SANITIZE_ADDRESS__
    // Each document's count is the one the reader shows for it on its own.
    const std::string device = newDevice();
    // At most three tool processes run at a time: seven documents go as 0 to 2, 3 to 5 and then 6.
    for (size_t first = 0; first < counts[0].size(); first += 3) {
        std::vector<std::future<std::string>> jobs;
        for (size_t k = first; k < std::min(first + 3, counts[0].size()); ++k)
            jobs.push_back(std::async(std::launch::async, [&, k] {
                // k is captured by value because the loop moves on while this job still runs;
                // counts and settings are only read from here on.
                const auto [ordinal, start, pages] = counts[0][k];
                PaginateRun open = run(device, "open '" + book + "' " + settings[0] + " --chapter " + std::to_string(ordinal), "o" + std::to_string(k));
                if (open.status != 0) return open.err;
                const int64_t shown = open.json()["pageCount"].longLongValue();
                return shown == pages ? std::string()
                                      : "document " + std::to_string(ordinal) + ": " + std::to_string(pages) + " paginated, " +
                                            std::to_string(shown) + " shown";
            }));
        // get() waits for its job, so one batch is finished before the next starts. A job whose
        // counts agree answers an empty string.
        for (auto& job : jobs) EXPECT_EQ(job.get(), "") << book;
    }
#endif
}

// A contents entry leading out of the book is dropped: the book's facts and pages are the same
// as without it, and nothing outside is read.
TEST_F(FoliansBookPaginate, AContentsEntryLeavingTheBookIsDroppedAndTheBookPaginates) {
    const std::string f1 = std::string(VYN_SOURCE_DIR) + "/tests/fixtures/epub/F1-reflowable";
    const std::string book = tmp + "/escaping";
    auto* files = OBFileManager::defaultManager();
    ASSERT_TRUE(files->copyItemAtPath(f1, book));
    std::string nav = foliansbooktest::read(book + "/OEBPS/nav.xhtml");
    const std::string first = "<li><a href=\"text/ch1.xhtml\">";
    ASSERT_NE(nav.find(first), std::string::npos);
    // Seen from OEBPS, the first ".." is still the book's own folder and the second already leaves
    // it.
    nav.insert(nav.find(first), "<li><a href=\"../../../../etc/passwd\">Out</a></li>");
    ASSERT_TRUE(OBData::fromString(nav).writeToFile_atomically(book + "/OEBPS/nav.xhtml", false));
    PaginateRun info = run(newDevice(), "info '" + book + "'", "info");
    ASSERT_EQ(info.status, 0) << info.err;
    PaginateRun plain = run(newDevice(), "info '" + f1 + "'", "plain-info");
    EXPECT_EQ(OBValue(info.json()["toc"]), OBValue(plain.json()["toc"]));
    PaginateRun paginated = run(newDevice(), "paginate '" + book + "' --width 600 --height 800", "escaping");
    ASSERT_EQ(paginated.status, 0) << paginated.err;
    PaginateRun reference = run(newDevice(), "paginate '" + f1 + "' --width 600 --height 800", "reference");
    EXPECT_EQ(documentsOf(paginated.json()), documentsOf(reference.json()));
    EXPECT_EQ(OBValue(paginated.json()["toc"]), OBValue(reference.json()["toc"]));
}

TEST_F(FoliansBookPaginate, TheEnglishLiveManualPaginatesAlikeInFreshRunsAndAsItsChaptersShow) {
    checkRealBook("/usr/share/doc/live-manual/epub/live-manual.en.epub", true);
}

TEST_F(FoliansBookPaginate, TheJapaneseLiveManualPaginatesAlikeInFreshRunsAndAsItsChaptersShow) {
    checkRealBook("/usr/share/doc/live-manual/epub/live-manual.ja.epub", true);
}

// false leaves out the size-step comparison alone; the smaller page must still give other counts.
TEST_F(FoliansBookPaginate, ThePackagingGuidePaginatesAlikeInFreshRunsAndAsItsChaptersShow) {
    checkRealBook("/usr/share/doc/ubuntu-packaging-guide-epub/ubuntu-packaging-guide.epub", false);
}
