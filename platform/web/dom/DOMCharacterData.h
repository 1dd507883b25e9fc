#pragma once
// Text-bearing nodes: text, CDATA sections, comments and processing
// instructions. Offsets and lengths count UTF-16 code units.
#include "platform/web/dom/DOMNode.h"

class DOMCharacterData : public DOMNode {
public:
    const std::string& data() const noexcept { return _data; }
    void setData(const std::string& data);
    uint64_t length() const;
    // Past the end raises INDEX_SIZE_ERR; a count running past the end stops there.
    std::string substringData_length(uint64_t offset, uint64_t count) const;
    void appendData(const std::string& data);
    void insertData_data(uint64_t offset, const std::string& data);
    void deleteData_length(uint64_t offset, uint64_t count);
    void replaceData_length_data(uint64_t offset, uint64_t count, const std::string& data);

    std::string nodeValue() const override { return _data; }
    void setNodeValue(const std::string& value) override { setData(value); }

    static void obRegister(OBRegistry&);

protected:
    DOMCharacterData(DOMNodeType type, DOMDocument* document, std::string data)
        : DOMNode(type, document), _data(std::move(data)) {}
    std::string _data;
};
