/*
 * Builds a throwaway textbook package on disk for search tests. The constructor points a document
 * root at a temporary folder and names the two search entries; a test then writes what it needs
 * under those names and asks index() for the search index the root gives.
 */
#pragma once
// A textbook package folder with the search documents a test writes, and the document root that reads it.

#include "app/textbook/model/HXDocumentProperties.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/search/HXSearchIndex.h"
#include "platform/core/OBData.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"

#include <filesystem>
#include <string>

struct HXSearchTestPackage {
    // The order of these fields matters: root is made from context, so context must be declared
    // first.
    Ref<RVUTemporaryDirectory> folder = RVUTemporaryDirectory::make();
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());

    HXSearchTestPackage() {
        root->setZipPackage(folder->path());
        root->properties()->setSearchIndexEntry("OPS/search/index.xml");
        root->properties()->setSearchRefTextEntry("OPS/search/reftext.xml");
    }
    void write(const std::string& entry, const std::string& text) const {
        const std::filesystem::path path = std::filesystem::path(folder->path()) / entry;
        // A fresh folder has no OPS/search inside it, so the parents are made before the file.
        std::filesystem::create_directories(path.parent_path());
        OBData::fromString(text).writeToFile_atomically(path.string(), true);
    }
    void writeIndex(const std::string& body, const std::string& root = "index",
                    const std::string& version = "currentVersion=\"1.0\" requiredVersion=\"1.0\"") const {
        write("OPS/search/index.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<s:" + root + " xmlns:s=\"urn:search\" " +
                                          version + ">" + body + "</s:" + root + ">");
    }
    // Null when the root gives no index of this class; no ownership passes to the caller.
    HXSearchIndex* index() const { return dynamic_cast<HXSearchIndex*>(root->searchIndex().get()); }
};
