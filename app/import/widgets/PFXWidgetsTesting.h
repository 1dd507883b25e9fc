#pragma once
// For the widget readers' tests: a textbook content document with widgets read
// by the real content readers into both layouts, for a package of a given format
// version (a folder on disk when the test gives one), and the widget infos each
// body's text holds in text order.

#include "app/import/reader/PFXReaderTesting.h"
#include "app/import/textbook/HXModelContentLoadOperation+PFQWContentLoad.h"
#include "app/import/textbook/PFQWContentDocument.h"
#include "app/import/textbook/PFQWContentState.h"
#include "app/textbook/model/HXDocumentProperties.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "platform/core/OBAssertion.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/storage/RVWPDrawableAttachment.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pfxwidgets {

// A package archive in memory whose folder is `folder` (none: a package that is no folder).
class FolderArchive : public pfxtest::MemoryArchive {
public:
    static Ref<FolderArchive> make(std::map<std::string, std::string> entries, std::string folder) {
        auto archive = adopt(new FolderArchive());
        archive->entries = std::move(entries);
        archive->_folder = std::move(folder);
        return archive;
    }
    std::string packageFolder() const override { return _folder; }

private:
    std::string _folder;
};

struct WidgetRead {
    // The read's developer reports (a version-2 package's elements without ids among them), for the test to look at.
    std::unique_ptr<OBAssertionCapture> capture = std::make_unique<OBAssertionCapture>();
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    Ref<PFQWContentState> state;
    bool ok = false;

    // `body` is the body element's content of "OPS/c.xhtml"; `version` the package's format version.
    explicit WidgetRead(const std::string& body, double version = 2.2, std::map<std::string, std::string> entries = {},
                        std::string folder = "/book", const std::string& head = {},
                        void (*prepare)(HXDocumentProperties*) = nullptr) {
        root->properties()->setOrivanePubVersion(version);
        if (prepare) prepare(root->properties().get());
        entries["OPS/c.xhtml"] = "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>T</title>" + head + "</head><body>" +
                                 body + "</body></html>";
        state = PFQWContentState::makeWithDocumentRoot(root.get(), nullptr, hx_newNodeBodyWithContext(context.get(), true),
                                                       hx_newNodeBodyWithContext(context.get(), false),
                                                       FolderArchive::make(std::move(entries), std::move(folder)), "OPS/c.xhtml");
        state->setPageContentWidth(PFQWContentState::kPageContentWidth);
        ok = PFQWContentDocument::shared()->readWithState(state.get());
    }
    bool reported(const std::string& message) const { return capture->contains(message); }
    RVWPStorage* paginated() const { return state->paginatedState()->bodyStorage(); }
    RVWPStorage* flow() const { return state->flowState()->bodyStorage(); }

    // The drawables attached to the body's text, in text order.
    static std::vector<Ref<OBObject>> drawablesIn(RVWPStorage* storage) {
        std::vector<Ref<OBObject>> found;
        for (uint64_t i = 0; storage && i < storage->length(); ++i)
            if (auto* attachment = dynamic_cast<RVWPDrawableAttachment*>(storage->attachmentAtCharIndex(i).get()))
                if (attachment->drawable()) found.push_back(attachment->drawable());
        return found;
    }
    template <class T>
    T* first(RVWPStorage* storage) const {
        for (const Ref<OBObject>& drawable : drawablesIn(storage))
            if (auto* info = dynamic_cast<T*>(drawable.get())) return info;
        return nullptr;
    }
};

// A widget object of the kind, its element attributes and its content.
inline std::string widget(const std::string& type, const std::string& attributes, const std::string& inner) {
    return "<object type=\"application/x-folians+widget\" data-widget-type=\"" + type + "\" " + attributes + ">" + inner +
           "</object>";
}

// An SVG drawing of one rectangle of that size, with the attributes on the drawing.
inline std::string rect(int width, int height, const std::string& attributes = "") {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" " + attributes + " width=\"" + std::to_string(width) + "\" height=\"" +
           std::to_string(height) + "\"><rect width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
           "\"/></svg>";
}

// A solid opaque picture of that size as PNG bytes.
inline std::string png(size_t width, size_t height, uint8_t red = 255) {
    std::vector<uint8_t> pixels(width * height * 4, 0);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = red;
        pixels[i + 3] = 255;
    }
    Ref<GFImage> image = GFImage::makeWithPixels(width, height, GFBitmapFormat::RGBA, pixels.data(), width * 4);
    if (!image) return {};
    OBData data = image->pngData();
    return std::string(reinterpret_cast<const char*>(data.bytes()), data.length());
}

}  // namespace pfxwidgets
