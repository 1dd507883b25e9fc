/*
 * Keeps a process-wide table of pasteboards by name and the items of each board. Two kinds of lock
 * are involved: one guards the table, and each board has its own for its items and change count.
 * The typed setters for text, URLs, images and data all end in setItems, which replaces the
 * contents, counts one change and then posts the notification with the lock released. Readers
 * return copies made under the lock, so two calls in a row may see different contents if another
 * thread writes between them.
 */
#include "platform/ui/UXPasteboard.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBUUID.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXImage.h"

#include <map>

OB_REGISTERS(UXPasteboard);

namespace {

// The table holds a reference to each board, so a named board lives on when no caller keeps it.
// The transparent std::less<> lets find() take a string_view without building a string.
struct Boards {
    std::mutex lock;
    std::map<std::string, Ref<UXPasteboard>, std::less<>> byName;
};

Boards& boards() {
    // Allocated once and not deleted, so the table can still be used while other statics are being
    // destroyed at exit.
    static auto* b = new Boards;
    return *b;
}

}  // namespace

// The raw pointer stays valid because removePasteboardWithName refuses this name. Creation goes
// through the table, so a lookup by name gives the same board.
UXPasteboard* UXPasteboard::generalPasteboard() {
    static UXPasteboard* general = pasteboardWithName_create(UXPasteboardNameGeneral, true).leak();
    return general;
}

Ref<UXPasteboard> UXPasteboard::pasteboardWithName_create(std::string_view name, bool create) {
    Boards& b = boards();
    // The lookup and the insertion share one hold of the lock; otherwise two threads asking for
    // the same new name could each get a board of their own.
    std::lock_guard<std::mutex> hold(b.lock);
    auto it = b.byName.find(name);
    if (it != b.byName.end()) return it->second;
    if (!create || name.empty()) return nullptr;
    Ref<UXPasteboard> board = adopt(new UXPasteboard(std::string(name)));
    b.byName[std::string(name)] = board;
    return board;
}

Ref<UXPasteboard> UXPasteboard::pasteboardWithUniqueName() {
    return pasteboardWithName_create("com.orivane.pasteboard." + OBUUID::UUID()->UUIDString(), true);
}

// Drops only the table's reference. Whoever still holds the board can go on using it, but creating
// the name again gives a new, separate board.
void UXPasteboard::removePasteboardWithName(std::string_view name) {
    if (name == UXPasteboardNameGeneral) return;
    Boards& b = boards();
    std::lock_guard<std::mutex> hold(b.lock);
    if (auto it = b.byName.find(name); it != b.byName.end()) b.byName.erase(it);
}

// Must be called without _lock held: the mutex is not recursive, so an observer that read the
// board during the post would deadlock.
void UXPasteboard::changed() {
    OBNotificationCenter::defaultCenter()->postNotificationName_object(UXPasteboardChangedNotification, this);
}

int64_t UXPasteboard::changeCount() const {
    std::lock_guard<std::mutex> hold(_lock);
    return _changeCount;
}

int64_t UXPasteboard::numberOfItems() const {
    std::lock_guard<std::mutex> hold(_lock);
    return int64_t(_items.size());
}

std::vector<OBDictionary> UXPasteboard::items() const {
    std::lock_guard<std::mutex> hold(_lock);
    return _items;
}

void UXPasteboard::setItems(std::vector<OBDictionary> items) {
    {
        std::lock_guard<std::mutex> hold(_lock);
        _items = std::move(items);
        ++_changeCount;
    }
    changed();
}

// An empty list still counts as a change and is announced.
void UXPasteboard::addItems(const std::vector<OBDictionary>& items) {
    {
        std::lock_guard<std::mutex> hold(_lock);
        _items.insert(_items.end(), items.begin(), items.end());
        ++_changeCount;
    }
    changed();
}

// Lists the types of the first item only, while containsPasteboardTypes looks through all the
// items.
std::vector<std::string> UXPasteboard::pasteboardTypes() const {
    std::lock_guard<std::mutex> hold(_lock);
    std::vector<std::string> types;
    if (!_items.empty())
        for (const auto& [type, value] : _items.front()) types.push_back(type);
    return types;
}

bool UXPasteboard::containsPasteboardTypes(const std::vector<std::string>& types) const {
    std::lock_guard<std::mutex> hold(_lock);
    for (const auto& item : _items)
        for (const auto& t : types)
            if (item.contains(t)) return true;
    return false;
}

OBValue UXPasteboard::valueForPasteboardType(std::string_view type) const {
    std::lock_guard<std::mutex> hold(_lock);
    return _items.empty() ? OBValue() : _items.front()[std::string(type)];
}

void UXPasteboard::setValue_forPasteboardType(const OBValue& value, std::string_view type) {
    setItems({OBDictionary{{std::string(type), value}}});
}

// A value of another kind, such as a string, gives empty data and is not converted.
OBData UXPasteboard::dataForPasteboardType(std::string_view type) const {
    OBValue v = valueForPasteboardType(type);
    return v.isData() ? v.data() : OBData();
}

void UXPasteboard::setData_forPasteboardType(const OBData& data, std::string_view type) {
    setValue_forPasteboardType(OBValue(data), type);
}

// Goes through strings(), so it finds text in a later item too, unlike the URL and image getters,
// which look at the first item only.
std::string UXPasteboard::string() const {
    std::vector<std::string> all = strings();
    return all.empty() ? std::string() : all.front();
}

void UXPasteboard::setString(std::string text) { setStrings({std::move(text)}); }

std::vector<std::string> UXPasteboard::strings() const {
    std::lock_guard<std::mutex> hold(_lock);
    std::vector<std::string> out;
    for (const auto& item : _items)
        if (OBValue v = item[std::string(UXPasteboardTypeText)]; v.isString()) out.push_back(v.string());
    return out;
}

// One item for each string but a single setItems call, so the change count goes up by one however
// many there are. An empty list clears the board.
void UXPasteboard::setStrings(const std::vector<std::string>& strings) {
    std::vector<OBDictionary> items;
    for (const auto& s : strings) items.push_back(OBDictionary{{std::string(UXPasteboardTypeText), OBValue(s)}});
    setItems(std::move(items));
}

Ref<OBURL> UXPasteboard::URL() const {
    OBValue v = valueForPasteboardType(UXPasteboardTypeURL);
    // setURL stores the address as a string, but a URL object put there through setItems is
    // accepted as well.
    return v.isString() ? OBURL::URLWithString(v.string()) : obCast<OBURL>(v.object());
}

// A null URL leaves the board and its change count as they were; setImage treats a null image the
// same way.
void UXPasteboard::setURL(OBURL* url) {
    if (url) setValue_forPasteboardType(OBValue(url->absoluteString()), UXPasteboardTypeURL);
}

// The board holds PNG data, not the image object given to setImage, so the image is built from
// that data when read.
Ref<UXImage> UXPasteboard::image() const {
    OBData png = dataForPasteboardType(UXPasteboardTypePNG);
    return png.size() ? UXImage::imageWithData(png) : nullptr;
}

void UXPasteboard::setImage(UXImage* image) {
    if (image) setData_forPasteboardType(UXImagePNGRepresentation(image), UXPasteboardTypePNG);
}

// Registers only part of the C++ interface; addItems and the URL, image and data accessors are
// among those left out.
void UXPasteboard::obRegister(OBRegistry& r) {
    r.def<UXPasteboard, OBObject>("UXPasteboard")
        .factory({})
        .classMethod("generalPasteboard", &UXPasteboard::generalPasteboard)
        .classMethod("pasteboardWithName:create:", &UXPasteboard::pasteboardWithName_create)
        .exposed("name", &UXPasteboard::name)
        .exposed("changeCount", &UXPasteboard::changeCount)
        .exposed("numberOfItems", &UXPasteboard::numberOfItems)
        .exposed("items", &UXPasteboard::items)
        .exposed("setItems:", &UXPasteboard::setItems)
        .exposed("string", &UXPasteboard::string)
        .exposed("setString:", &UXPasteboard::setString)
        .exposed("strings", &UXPasteboard::strings)
        .exposed("valueForPasteboardType:", &UXPasteboard::valueForPasteboardType)
        .exposed("setValue:forPasteboardType:", &UXPasteboard::setValue_forPasteboardType);
}
