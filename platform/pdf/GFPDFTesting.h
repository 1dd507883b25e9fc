/*
 * Gives a test a temporary folder that lives as long as the object. Asking for a path writes the
 * named fixture there if it does not exist yet, opening a document goes through that path, and the
 * destructor deletes the folder with its contents.
 */
#pragma once
// For the PDF layer's tests: fixture files written into a folder of their own.
#include "platform/core/OBError.h"
#include "platform/pdf/GFPDFDocument.h"
#include "platform/pdf/GFPDFObject.h"
#include "platform/pdf/GFPDFPage.h"
#include "platform/pdf/testing/GFPDFFixtureWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class GFPDFFixtureFolder {
public:
    GFPDFFixtureFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "gfpdf-XXXXXX").string();
        // mkdtemp puts the real name into the buffer it is given, so pattern holds it afterwards;
        // after a failure _dir is empty and the destructor removes nothing.
        _dir = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~GFPDFFixtureFolder() {
        std::error_code ec;
        if (!_dir.empty()) std::filesystem::remove_all(_dir, ec);
    }
    // The fixture's path, written on first use.
    std::string path(const std::string& name) {
        std::string p = _dir + "/" + name + ".pdf";
        if (!std::filesystem::exists(p)) {
            Ref<OBError> error;
            EXPECT_TRUE(GFPDFFixtureWriter::writeFixture(name, p, &error)) << name;
        }
        return p;
    }
    Ref<GFPDFDocument> open(const std::string& name) {
        Ref<OBError> error;
        auto doc = GFPDFDocument::makeWithPath(path(name), &error);
        EXPECT_TRUE(doc) << name;
        return doc;
    }
    const std::string& dir() const { return _dir; }

private:
    std::string _dir;
};
