#include "app/import/reader/PFXElementInfo.h"

#include "app/import/reader/PFXXmlStackEntry.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <map>

OB_REGISTERS(PFXElementInfo);

struct PFXElementInfoTable {
    std::map<const xmlChar*, Ref<PFXElementInfo>, PFXXmlLtstr> infos;

    // "addElementInfoForName:isBlockLevel:…": the flags in the table's column order.
    void add(const char* name, bool block, bool ignoreText, bool list, bool listItem, bool ownParagraph, bool table,
             bool textAlign) {
        Ref<PFXElementInfo> info = adopt(new PFXElementInfo());
        info->setIsBlockLevel(block);
        info->setIgnoreContainedText(ignoreText);
        info->setDenotesList(list);
        info->setDenotesListItem(listItem);
        info->setIsItsOwnParagraph(ownParagraph);
        info->setIsTableRelated(table);
        info->setHasTextAlign(textAlign);
        infos[BAD_CAST name] = std::move(info);
    }

    PFXElementInfoTable() {
        constexpr bool Y = true, N = false;
        add("a", N, N, N, N, N, N, N);
        for (const char* name : {"blockquote", "body", "center", "col", "colgroup", "form", "noscript", "pre"})
            add(name, Y, N, N, N, N, N, N);
        for (const char* name : {"button", "br", "embed", "img", "input", "hr", "option", "optgroup", "object", "select"})
            add(name, N, Y, N, N, N, N, N);
        for (const char* name : {"dl", "ol", "ul"}) add(name, Y, N, Y, N, N, N, N);
        for (const char* name : {"dt", "dd", "li"}) add(name, Y, N, N, Y, N, N, N);
        for (const char* name : {"div", "h1", "h2", "h3", "h4", "h5", "h6", "p"}) add(name, Y, N, N, N, N, N, Y);
        add("iframe", Y, Y, N, N, Y, N, N);
        add("script", N, Y, N, N, Y, N, N);
        add("table", Y, Y, N, N, Y, Y, N);
        for (const char* name : {"td", "th", "tr"}) add(name, Y, N, N, N, N, Y, Y);
        for (const char* name : {"tbody", "thead", "tfoot"}) add(name, Y, N, N, N, N, Y, N);
    }
};

PFXElementInfo* PFXElementInfo::elementInfoForElement(const xmlChar* name) {
    static const PFXElementInfoTable* table = new PFXElementInfoTable();  // built once, then only read
    if (!name) return nullptr;
    auto found = table->infos.find(name);
    return found == table->infos.end() ? nullptr : found->second.get();
}

void PFXElementInfo::obRegister(OBRegistry& r) {
    r.def<PFXElementInfo, OBObject>("PFXElementInfo")
        .exposed("isBlockLevel", &PFXElementInfo::isBlockLevel)
        .exposed("ignoreContainedText", &PFXElementInfo::ignoreContainedText)
        .exposed("denotesList", &PFXElementInfo::denotesList)
        .exposed("denotesListItem", &PFXElementInfo::denotesListItem)
        .exposed("isItsOwnParagraph", &PFXElementInfo::isItsOwnParagraph)
        .exposed("isTableRelated", &PFXElementInfo::isTableRelated)
        .exposed("hasTextAlign", &PFXElementInfo::hasTextAlign)
        .factory(nullptr);
}
