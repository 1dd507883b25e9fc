#pragma once
// Shared by folians-book's tests: a file's text, a fixture folder zipped as a book, and drawings compared
// blurred and reduced.

#include "platform/core/OBData.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvutility/zip/SFUZipOutputStream.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include <sys/wait.h>

namespace foliansbooktest {

inline std::string read(const std::string& path) {
    auto d = OBData::dataWithContentsOfFile(path);
    return d ? d->toString() : std::string();
}

// A fixture book's container document, naming its package at "OEBPS/content.opf".
inline const std::string kContainerXML =
    "<?xml version=\"1.0\"?>\n<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">"
    "<rootfiles><rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/></rootfiles></container>\n";

// A fixture book's package: its identifier, title and language, its manifest items and spine itemrefs as written.
inline std::string packageOPF(const std::string& identifier, const std::string& title, const std::string& manifest,
                              const std::string& spine, const std::string& language = "en") {
    return "<?xml version=\"1.0\"?>\n<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"uid\">"
           "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:identifier id=\"uid\">" + identifier +
           "</dc:identifier><dc:title>" + title + "</dc:title><dc:language>" + language + "</dc:language></metadata><manifest>" +
           manifest + "</manifest><spine>" + spine + "</spine></package>\n";
}

// Writes each file of a fixture book under the folder, making its folders.
inline void writeFiles(const std::string& folder, const std::map<std::string, std::string>& files) {
    for (const auto& [name, text] : files) {
        std::filesystem::create_directories(std::filesystem::path(folder + "/" + name).parent_path());
        std::ofstream(folder + "/" + name, std::ios::binary) << text;
    }
}

// Zips a fixture folder, entry names from its root ("mimetype" stored, the rest compressed).
inline void zipFolder(const std::string& folder, const std::string& zip) {
    auto out = SFUZipOutputStream::makeWithPath(zip);
    for (const auto& e : OBFileManager::defaultManager()->enumerateDirectoryAtPath(folder)) {
        if (e.isDirectory()) continue;
        std::string bytes = read(e.path);
        out->beginEntryWithName_isCompressed_uncompressedSize(e.relativePath, e.relativePath != "mimetype", bytes.size());
        out->writeBuffer_size(bytes.data(), bytes.size());
    }
    ASSERT_TRUE(out->close());
}

// Grey levels of an image area, each an average of 8 × 8 pixels: the drawing blurred and reduced eightfold.
inline std::vector<double> reduced(const GFImage& image, size_t x0, size_t y0, size_t w, size_t h) {
    std::vector<double> out;
    for (size_t by = 0; by + 8 <= h; by += 8)
        for (size_t bx = 0; bx + 8 <= w; bx += 8) {
            double sum = 0;
            for (size_t y = 0; y < 8; ++y)
                for (size_t x = 0; x < 8; ++x) {
                    const GFPixel p = image.pixelAt(x0 + bx + x, y0 + by + y);
                    sum += 0.299 * p.red + 0.587 * p.green + 0.114 * p.blue;
                }
            out.push_back(sum / 64);
        }
    return out;
}

inline double correlation(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size() || a.empty()) return 0;
    double ma = 0, mb = 0;
    for (size_t i = 0; i < a.size(); ++i) ma += a[i], mb += b[i];
    ma /= double(a.size());
    mb /= double(b.size());
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

// The rows [top, top + height) of a page's frame at y of height h that none of the reader's bars shown over it
// ("controls": frames across the window) covers.
struct ClearRows {
    size_t top, height;
};
inline ClearRows rowsClearOfBars(const OBValue& controls, size_t y, size_t h) {
    double top = double(y), bottom = double(y + h);
    for (const OBValue& bar : controls.array()) {
        const double by = bar[1].doubleValue(), bh = bar[3].doubleValue();
        if (by + bh / 2 < double(y) + double(h) / 2) top = std::max(top, std::ceil(by + bh));
        else bottom = std::min(bottom, std::floor(by));
    }
    return {size_t(top), bottom > top ? size_t(bottom - top) : 0};
}

// The largest difference of two drawings' grey levels: for pages with next to no ink, where a correlation
// only measures how two renderers smooth a hairline.
inline double largestDifference(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size() || a.empty()) return 255;
    double most = 0;
    for (size_t i = 0; i < a.size(); ++i) most = std::max(most, std::abs(a[i] - b[i]));
    return most;
}

// The share of a drawing's cells with any ink at all.
inline double inkedShare(const std::vector<double>& grey) {
    if (grey.empty()) return 0;
    size_t inked = 0;
    for (double g : grey) inked += g < 250 ? 1 : 0;
    return double(inked) / double(grey.size());
}

struct ToolRun {
    int status;
    std::string out, err;
};

// One run of a tool with its output in files of their own (runs may go side by side). Its device is the
// test's own root (a tool given one of its own in front keeps that): what a tool keeps there, as paginate
// keeps its page counts, is this test's alone, never another run's or another build's.
inline ToolRun runTool(const std::string& tool, const std::string& args, const std::string& tmp, const std::string& tag) {
    const std::string out = tmp + "/" + tag + ".out", err = tmp + "/" + tag + ".err";
    const std::string command =
        "TMPDIR=" + tmp + " VYN_ROOT='" + OBDeviceRoot::path() + "' " + tool + " " + args + " > " + out + " 2> " + err;
    const int status = std::system(command.c_str());
    ToolRun r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, read(out), read(err)};
    OBFileManager::defaultManager()->removeItemAtPath(out);
    OBFileManager::defaultManager()->removeItemAtPath(err);
    return r;
}

// The dark pixels of an image in a rect (x from x0 to x1, y from y0 to y1, ends left out): ink.
inline size_t inkIn(const GFImage& image, size_t x0, size_t x1, size_t y0, size_t y1) {
    size_t ink = 0;
    for (size_t y = y0; y < y1; ++y)
        for (size_t x = x0; x < x1; ++x)
            if (const GFPixel p = image.pixelAt(x, y); p.red + p.green + p.blue < 3 * 128) ++ink;
    return ink;
}

inline OBValue json(const std::string& text) {
    return OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(text), 0, nullptr);
}

// Every line of a run's output read as JSON, blank lines left out.
inline std::vector<OBValue> jsonLines(const ToolRun& r) {
    std::vector<OBValue> out;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(json(line));
    return out;
}

// A drive of a book made in the test, in a device root of its own: each run has output files of its own.
class DriveFixture : public testing::Test {
protected:
    OBTemporaryDeviceRoot root;
    std::string tmp = root.makeFolder("/work/tmp");
    std::string book = root.makeFolder("/work/book");
    int runs = 0;
    std::string size = "--width 320 --height 480";
    // `env` goes before the tool ("NAME=value "), `options` before the steps.
    ToolRun drive(const std::string& steps, const std::string& env = "", const std::string& options = "") {
        return runTool(env + FOLIANS_BOOK_TOOL, "drive '" + book + "' " + size + " " + options + " " + steps, tmp,
                       "d" + std::to_string(runs++));
    }
    // The last line of a drive, from a new start; the run must succeed.
    OBValue last(const std::string& steps, const std::string& env = "") {
        ToolRun r = drive(steps, env);
        EXPECT_EQ(r.status, 0) << r.err;
        std::vector<OBValue> all = jsonLines(r);
        return all.empty() ? OBValue() : all.back();
    }
};

}  // namespace foliansbooktest
