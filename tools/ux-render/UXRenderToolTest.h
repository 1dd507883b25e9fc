#pragma once

// The tool's tests: a scratch folder per test, and the tool run with its output kept there.

#include "platform/core/OBData.h"
#include "platform/draw/GFImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

class UXRenderToolTest : public testing::Test {
protected:
    explicit UXRenderToolTest(std::string folderPrefix) : folderPrefix_(std::move(folderPrefix)) {}
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / (folderPrefix_ + std::to_string(getpid()));
        std::filesystem::create_directories(dir / "tmp");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string at(const char* name) const { return (dir / name).string(); }
    int run(const std::string& args) const {
        // Bounded, so a tool that hangs fails the test instead.
        // Its temporaries go in this test's own folder, where a check sees only this test's runs, and its
        // device root too: a run with the screen reader on never leaves it on for another test's run.
        std::string command = "TMPDIR=" + tmp().string() + " VYN_ROOT=" + (dir / "root").string() + " timeout 60 " + std::string(UX_RENDER_TOOL) + " " + args + " > " +
                              at("stdout") + " 2> " + at("stderr");
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string read(const char* name) const {
        std::optional<OBData> d = OBData::dataWithContentsOfFile(at(name));
        return d ? d->toString() : std::string();
    }
    // Where the tool's runs keep their temporaries.
    std::filesystem::path tmp() const { return dir / "tmp"; }
    std::filesystem::path dir;

private:
    std::string folderPrefix_;
};

// Infos drawn on a tablet's textbook canvas, 768 by 1024 at scale 1.
class UXRenderTextbookCanvasTest : public UXRenderToolTest {
protected:
    using UXRenderToolTest::UXRenderToolTest;
    int render(const std::string& infos, Ref<GFImage>* image = nullptr) {
        std::ofstream(at("tree.json")) << R"({"class": "RVDCanvasView", "frame": [0, 0, 768, 1024], "textbookCanvas": true, "infos": )"
                                       << infos << "}";
        const int status = run("--device tablet --scale 1 " + at("out.png") + " " + at("tree.json"));
        if (image && status == 0) *image = GFImage::makeWithContentsOfFile(at("out.png"));
        return status;
    }
    static bool isColour(const GFImage& image, size_t x, size_t y, int r, int g, int b) {
        const auto p = image.pixelAt(x, y);
        return std::abs(int(p.red) - r) < 20 && std::abs(int(p.green) - g) < 20 && std::abs(int(p.blue) - b) < 20;
    }
};
