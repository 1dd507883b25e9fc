#pragma once
// A product on a store page as the library is asked about it: its store item
// identifier (storeItemIdentifier, whose davuIDStringValue is the store
// identifier as text) and its kind.

#include "platform/core/OBObject.h"

#include <string>

class OBRegistry;

class VKUILibraryItem : public OBObject {
public:
    // Null for anything but a store identifier (digits, not all zeros).
    static Ref<VKUILibraryItem> initWithStoreIdentifier(const std::string& identifier, std::string kind = "book");

    // The item itself stands for its identifier: storeItemIdentifier answers it, davuIDStringValue the text.
    VKUILibraryItem* storeItemIdentifier() { return this; }
    const std::string& davuIDStringValue() const noexcept { return _identifier; }
    const std::string& itemKind() const noexcept { return _kind; }

    static void obRegister(OBRegistry&);

private:
    VKUILibraryItem(std::string identifier, std::string kind) : _identifier(std::move(identifier)), _kind(std::move(kind)) {}
    std::string _identifier, _kind;
};
