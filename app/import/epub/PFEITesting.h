#pragma once
// For the EPUB-variant readers' tests: a document written into a real EPUB
// package folder made in the test, read by the reader state over the package
// archive into a fresh flow body.

#include "app/import/epub/PFEIContentDocument.h"
#include "app/import/epub/PFEIReaderState.h"
#include "app/import/reader/PFXHtmlTesting.h"
#include "app/import/textbook/HXModelContentLoadOperation+PFQWContentLoad.h"
#include "app/import/textbook/PFXArchive.h"
#include "app/textbook/model/HXModelFlowPageInfo.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/storage/RVWPDrawableAttachment.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace pfeitest {

inline void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// An EPUB document around the body content; `head` goes into its head.
inline std::string document(const std::string& body, const std::string& head = {}) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" "
           "xmlns:svg=\"http://www.w3.org/2000/svg\"><head><title>Not read</title>" + head + "</head><body>" + body +
           "</body></html>\n";
}

// A flat picture, as PNG bytes.
inline std::string png(GFSize size = {20, 10}) {
    Ref<GFImage> image = GFImage::makeByDrawing(size, 1, true, [&](GFContext&) {});
    OBData data = image->pngData();
    return std::string(reinterpret_cast<const char*>(data.bytes()), data.length());
}

// The drawable of each attachment in the storage, in text order.
inline std::vector<Ref<OBObject>> attachedDrawables(RVWPStorage* storage) {
    std::vector<Ref<OBObject>> drawables;
    storage->enumerateAttachmentsInTextRange_usingBlock(storage->range(), [&](RVWPAttachment* attachment, uint64_t) {
        if (auto* holder = dynamic_cast<RVWPDrawableAttachment*>(attachment)) drawables.push_back(holder->drawable());
    });
    return drawables;
}

struct EpubRead {
    Ref<RVUTemporaryDirectory> temp = RVUTemporaryDirectory::make();
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    Ref<PFEIReaderState> state;
    bool read = false;

    // `entries` are more package files, by path under the package folder.
    explicit EpubRead(const std::string& body, std::map<std::string, std::string> entries = {},
                      const std::string& head = {}) {
        const std::string folder = temp->path() + "/Book.epub";
        entries["OPS/c.xhtml"] = document(body, head);
        for (const auto& [path, bytes] : entries) writeFile(std::filesystem::path(folder) / path, bytes);
        state = PFEIReaderState::makeWithDocumentRoot(root.get(), nullptr, hx_newNodeBodyWithContext(context.get(), true),
                                                      PFXArchive::makeWithPath(folder, true), "OPS/c.xhtml");
        state->setNodeGUID("{GUID}");
        state->setPageContentWidth(PFEIReaderState::kPageContentWidth);
        read = PFEIContentDocument::readWithState(state.get());
    }
    HXModelContentNodeBody* body() const { return state->flowBody(); }
    RVWPStorage* storage() const { return state->orientationState()->bodyStorage(); }
    std::string text() const { return pfxtest::shownText(storage()); }
    HXModelFlowPageInfo* page() const {
        std::vector<Ref<HXModelPageInfo>> pages = body()->pages();
        return pages.size() == 1 ? dynamic_cast<HXModelFlowPageInfo*>(pages[0].get()) : nullptr;
    }
    HXModelStorageAnchor* anchor(const std::string& id) const {
        auto found = state->storageAnchorsForAnchorID().find(id);
        return found == state->storageAnchorsForAnchorID().end() ? nullptr : found->second.get();
    }
    std::vector<Ref<OBObject>> attachedDrawables() const { return pfeitest::attachedDrawables(storage()); }
};

}  // namespace pfeitest
