#pragma once
// Pasteboards of this process: the general one and named ones, each a list
// of items (each a dictionary of type to value) and a change count that goes
// up with every change. Text is "public.utf8-plain-text", URLs "public.url",
// PNG images "public.png". Nothing leaves the process.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class OBURL;
class UXImage;

inline constexpr std::string_view UXPasteboardNameGeneral = "com.orivane.pasteboard.general";
inline constexpr std::string_view UXPasteboardTypeText = "public.utf8-plain-text";
inline constexpr std::string_view UXPasteboardTypeURL = "public.url";
inline constexpr std::string_view UXPasteboardTypePNG = "public.png";
// Posted with the pasteboard as object when its items change.
inline constexpr std::string_view UXPasteboardChangedNotification = "UXPasteboardChangedNotification";

class UXPasteboard : public OBObject {
public:
    static UXPasteboard* generalPasteboard();
    // Null when there is none of the name and `create` is false.
    static Ref<UXPasteboard> pasteboardWithName_create(std::string_view name, bool create);
    static Ref<UXPasteboard> pasteboardWithUniqueName();
    static void removePasteboardWithName(std::string_view name);

    const std::string& name() const noexcept { return _name; }
    int64_t changeCount() const;
    int64_t numberOfItems() const;
    std::vector<OBDictionary> items() const;
    void setItems(std::vector<OBDictionary> items);
    void addItems(const std::vector<OBDictionary>& items);
    std::vector<std::string> pasteboardTypes() const;
    bool containsPasteboardTypes(const std::vector<std::string>& types) const;
    // The first item's value of the type, or null.
    OBValue valueForPasteboardType(std::string_view type) const;
    // Replaces the items with one item of the value.
    void setValue_forPasteboardType(const OBValue& value, std::string_view type);
    OBData dataForPasteboardType(std::string_view type) const;
    void setData_forPasteboardType(const OBData& data, std::string_view type);

    // The text of the first item that has text ("" when none).
    std::string string() const;
    void setString(std::string text);
    std::vector<std::string> strings() const;
    void setStrings(const std::vector<std::string>& strings);
    bool hasStrings() const { return containsPasteboardTypes({std::string(UXPasteboardTypeText)}); }
    Ref<OBURL> URL() const;
    void setURL(OBURL* url);
    Ref<UXImage> image() const;
    void setImage(UXImage* image);

    static void obRegister(OBRegistry&);

private:
    explicit UXPasteboard(std::string name) : _name(std::move(name)) {}
    void changed();

    std::string _name;
    mutable std::mutex _lock;
    std::vector<OBDictionary> _items;
    int64_t _changeCount = 0;
};
