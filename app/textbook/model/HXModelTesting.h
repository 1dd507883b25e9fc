#pragma once
// For tests that stand in for the importer's structure read: a book of chapters
// of lessons over a package folder, each lesson's entry written as a small file.

#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContainerNode.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "platform/core/OBFileManager.h"

#include <string>

namespace hxmodeltest {

inline void buildChapters(HXDocumentRoot* root, const std::string& packagePath, int chapters, int lessons) {
    RVPObjectContext* context = root->context();
    auto top = HXModelContainerNode::makeWithTitle_includeInTOC_context("Book", false, context);
    for (int c = 0; c < chapters; ++c) {
        auto chapter = HXModelContainerNode::makeWithTitle_includeInTOC_context("Chapter", true, context);
        for (int l = 0; l < lessons; ++l) {
            const std::string entry = "c" + std::to_string(c) + "l" + std::to_string(l) + ".xhtml";
            OBFileManager::defaultManager()->createFileAtPath(packagePath + "/" + entry, OBData::fromString("text"));
            auto node = HXModelContentNode::makeWithTitle_includeInTOC_context("Lesson", true, context);
            node->setOrivanePubURL(packagePath);
            node->setOrivanePubRelativePath(entry);
            chapter->addNode(node);
        }
        top->addNode(chapter);
    }
    root->setRootNode(top);
}

}  // namespace hxmodeltest
