#pragma once
// For the table and list readers' tests: the XHTML document kind with the
// head's style readers, body, paragraphs and runs, and the table and list
// readers bound, and a read of a document with a style sheet.

#include "app/import/drawables/PFXList.h"
#include "app/import/drawables/PFXTable.h"
#include "app/import/drawables/PFXTableCell.h"
#include "app/import/drawables/PFXTableColumn.h"
#include "app/import/drawables/PFXTableRow.h"
#include "app/import/styles/PFXStylesTesting.h"
#include "app/import/styles/PFXStylesheet.h"
#include "platform/frameworks/rvreading/infos/RVTTableStyleNetwork.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace pfxtables {

class TablesDocument : public pfxstyles::StyledDocument {
public:
    static const TablesDocument* shared() {
        static const TablesDocument* document = [] {
            pfxstyles::StyledDocument::shared();
            OBRegistry::shared().def<TablesDocument, pfxstyles::StyledDocument>("TTablesDocument").factory(nullptr);
            return new TablesDocument();
        }();
        return document;
    }
    PFXElementReaderDictionary* elementReaders() const override {
        static const Ref<PFXElementReaderDictionary> table = [] {
            Ref<PFXElementReaderDictionary> readers = PFXElementReaderDictionary::makeWithFallThroughAllowed(true);
            const char* ns = PFXConstants::kXhtmlNamespace;
            auto bind = [&](std::initializer_list<const char*> names, PFXElementReaderClass reader) {
                for (const char* name : names) readers->addEntryWithElementName(name, ns, reader);
            };
            bind({"head"}, &pfxReaderClass<PFXFallthroughReader>);
            bind({"style"}, &pfxReaderClass<PFXStyle>);
            bind({"body"}, &pfxReaderClass<PFXBody>);
            bind({"span"}, &pfxReaderClass<PFXCharacterRun>);
            bind({"p", "li"}, &pfxReaderClass<PFXBlock>);
            bind({"ol", "ul"}, &pfxReaderClass<PFXList>);
            bind({"table"}, &pfxReaderClass<PFXTable>);
            bind({"col"}, &pfxReaderClass<PFXTableColumn>);
            bind({"tr"}, &pfxReaderClass<PFXTableRow>);
            bind({"td", "th"}, &pfxReaderClass<PFXTableCell>);
            return readers;
        }();
        return table.get();
    }
};

// A body read with the CSS, the sheet given the table styles unless `tableStyles` is false (or the styles
// `prepare` gives it).
struct Read : pfxtest::HtmlRead {
    Read(const std::string& css, const std::string& body, bool tableStyles = true)
        : Read(css, body, [tableStyles](RVSStylesheet* sheet) {
              if (tableStyles) RVTTableStyleNetwork::createStylesInStylesheet_presetIndex(sheet, 0);
          }) {}
    Read(const std::string& css, const std::string& body, const std::function<void(RVSStylesheet*)>& prepare)
        : pfxtest::HtmlRead(pfxtest::xhtml(body)) {
        prepare(sheet.get());
        PFXStylesheet::readStylesheetFromStyleNodeContents_sourceURL_readerState(css, "OPS/c.xhtml", state.get());
        EXPECT_TRUE(TablesDocument::shared()->readWithState(state.get()));
    }
};

}  // namespace pfxtables
