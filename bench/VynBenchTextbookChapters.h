#pragma once
// A textbook package of 200 one-section chapters, written once per run for the book view's benchmarks.

#include "app/import/textbook/PFQWTesting.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"

#include <string>

inline constexpr int kVynBenchTextbookChapters = 200;

inline const std::string& vynBenchTextbookChaptersPackage() {
    static Ref<RVUTemporaryDirectory> temp = RVUTemporaryDirectory::make();
    static const std::string folder = [] {
        textbookfixture::Package p;
        p.chapters.clear();
        for (int c = 0; c < kVynBenchTextbookChapters; ++c)
            p.chapters.push_back({"Chapter " + std::to_string(c), "OPS/c" + std::to_string(c) + ".xhtml", {"Section"}, 1, {}});
        return textbookfixture::write(p, temp->path() + "/book.folians");
    }();
    return folder;
}
