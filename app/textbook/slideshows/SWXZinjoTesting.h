/*
 * Gives a test a temporary directory that lasts as long as one object: the constructor makes it
 * and the destructor deletes it with its contents. JSON and PDF output both end in the same raw
 * byte writer. The PDF is assembled in memory as numbered text objects followed by a table of
 * their byte offsets, so nothing may shift the text once an offset is noted.
 */
#pragma once
// For the slide-show tests: newer-format bundles written into a folder of their
// own (the header, a folder and JSON file per slide, PDF pages of flat colours).

#include "platform/core/OBData.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBValue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

struct SWXTestPage {
    double width, height;
    double red, green, blue;
};

class SWXTestFolder {
public:
    SWXTestFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "swx-XXXXXX").string();
        // mkdtemp replaces the X characters inside pattern itself, so the buffer must be writable
        // and afterwards holds the folder's real path.
        _dir = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~SWXTestFolder() {
        std::error_code ec;
        if (!_dir.empty()) std::filesystem::remove_all(_dir, ec);
    }
    const std::string& path() const { return _dir; }
    // Writes the file (making its folders) and answers its path.
    std::string write(const std::string& relative, const std::string& bytes) const {
        const std::filesystem::path p = std::filesystem::path(_dir) / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    std::string writeJSON(const std::string& relative, const OBValue& object) const {
        std::optional<OBData> data = OBJSONSerialization::dataWithJSONObject_options_error(object, 0, nullptr);
        // A failed serialisation marks the test as failed but doesn't stop it; an empty file is
        // then written.
        EXPECT_TRUE(data) << relative;
        return write(relative, data ? std::string(reinterpret_cast<const char*>(data->bytes()), data->length()) : std::string());
    }
    std::string writePDF(const std::string& relative, const std::vector<SWXTestPage>& pages) const {
        return write(relative, pdfBytes(pages));
    }

    // A PDF file whose pages are each filled with one colour.
    static std::string pdfBytes(const std::vector<SWXTestPage>& pages) {
        std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
        std::string kids;
        for (const SWXTestPage& p : pages) {
            char content[160];
            std::snprintf(content, sizeof content, "%g %g %g rg 0 0 %g %g re f", p.red, p.green, p.blue, p.width, p.height);
            // Length counts the drawing commands alone, without the newlines around them: "1 0 0
            // rg 0 0 100 50 re f" gives 24.
            objects.push_back("<< /Length " + std::to_string(std::string(content).size()) + " >>\nstream\n" + content +
                              "\nendstream");
            // Object numbers start at 1, so the size after a push is the number of the object just
            // added: the first page gets content 3 and page 4, the second 5 and 6.
            const size_t contentNumber = objects.size();
            char page[200];
            std::snprintf(page, sizeof page, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %g %g] /Contents %zu 0 R >>",
                          p.width, p.height, contentNumber);
            objects.push_back(page);
            kids += std::to_string(objects.size()) + " 0 R ";
        }
        // The page list must be object 2, but its kids are known only now; two pages give "4 0 R 6
        // 0 R " and a count of 2.
        objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>";
        std::string out = "%PDF-1.7\n";
        std::vector<size_t> offsets;
        for (size_t i = 0; i < objects.size(); ++i) {
            offsets.push_back(out.size());
            out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
        }
        const size_t xref = out.size();
        out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
        for (size_t offset : offsets) {
            char line[32];
            // A cross-reference entry must be exactly 20 bytes, hence the ten padded digits and
            // the space before the newline. The first object follows the 9-byte header line, so
            // its entry starts with 0000000009.
            std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
            out += line;
        }
        out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
               std::to_string(xref) + "\n%%EOF\n";
        return out;
    }

private:
    std::string _dir;
};
