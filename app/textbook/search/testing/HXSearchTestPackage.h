#pragma once
// A textbook package folder with the search documents a test writes, and the document root that reads it.

#include "app/textbook/model/HXDocumentProperties.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/search/HXSearchIndex.h"
#include "app/textbook/search/testing/HXSearchDocumentsWriter.h"
#include "platform/core/OBData.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"

#include <filesystem>
#include <string>

struct HXSearchTestPackage {
    Ref<RVUTemporaryDirectory> folder = RVUTemporaryDirectory::make();
    // The package: the temporary folder itself, or a folder of the given name in it (a tool tells a package by
    // its name).
    std::string path;
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());

    explicit HXSearchTestPackage(const std::string& name = {}) : path(name.empty() ? folder->path() : folder->path() + "/" + name) {
        root->setZipPackage(path);
        root->properties()->setSearchIndexEntry("OPS/search/index.xml");
        root->properties()->setSearchRefTextEntry("OPS/search/reftext.xml");
    }
    void write(const std::string& entry, const std::string& text) const {
        const std::filesystem::path file = std::filesystem::path(path) / entry;
        std::filesystem::create_directories(file.parent_path());
        OBData::fromString(text).writeToFile_atomically(file.string(), true);
    }
    void writeIndex(const std::string& body, const std::string& root = "index",
                    const std::string& version = "currentVersion=\"1.0\" requiredVersion=\"1.0\"") const {
        write("OPS/search/index.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<s:" + root + " xmlns:s=\"urn:search\" " +
                                          version + ">" + body + "</s:" + root + ">");
    }
    // A book index of "light" (two paragraphs and two glossary places) and "photon" (a media caption), with the
    // paragraphs' texts.
    void writeSearchBook() const {
        writeIndex(
            "<ts>"
            "<t s=\"light\"><i sr=\"light\"><o rk=\"10\" ri=\"p1\" oi=\"1\" pn=\"4\" dpn=\"5\"/><o rk=\"10\" ri=\"p2\" oi=\"1\" pn=\"2\" dpn=\"3\"/></i>"
            "<i sr=\"light reaction\"><o rk=\"1\" ri=\"g1\" oi=\"1\" pn=\"9\"/><o rk=\"1\" ri=\"g2\" oi=\"1\" pn=\"9\"/></i></t>"
            "<t s=\"photon\"><i sr=\"photons\"><o rk=\"6\" ri=\"m1\" oi=\"1\" pn=\"7\"/></i></t>"
            "</ts>"
            "<rs><r ri=\"p1\" fi=\"/6/4!/4/2\"/><r ri=\"p2\" fi=\"/6/2!/4/2\"/><r ri=\"g1\" fi=\"/6/8!/4/2\"/>"
            "<r ri=\"g2\" fi=\"/6/8!/4/4\"/><r ri=\"m1\" fi=\"/6/6!/4/2\"/></rs>");
        write("OPS/search/reftext.xml",
              "<reftext><rs><r ri=\"m1\">Photons in a picture</r><r ri=\"p1\">Light bends light.</r>"
              "<r ri=\"p2\">The light reaction</r></rs></reftext>");
    }
    // Both documents of a book the writer made from its paragraphs.
    void writeDocuments(const HXSearchDocumentsWriter& writer) const {
        write("OPS/search/index.xml", writer.indexDocument());
        write("OPS/search/reftext.xml", writer.refTextDocument());
    }
    HXSearchIndex* index() const { return dynamic_cast<HXSearchIndex*>(root->searchIndex().get()); }
};
