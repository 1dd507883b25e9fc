#pragma once
// The kernel key store's parameter dictionaries: a DER SET of pairs
// SEQUENCE { UTF8String key, value }, sorted by key. A parameter list collects
// pairs already encoded and turns them into one dictionary; the readers pick
// values out of a dictionary the service sent. That answer is outside data:
// every header is checked against the end of the buffer, lengths take at most
// four bytes and nesting stops at 32 levels, without recursion.
//
// A key is passed in its complete encoding (0x0C, one length byte, the
// characters); `oks_key` builds one.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A dictionary key's encoding from its name; empty for a name over 127 bytes.
std::string oks_key(std::string_view name);

struct oks_params_entry {
    oks_params_entry* next;
    uint8_t* bytes;  // one complete pair SEQUENCE
    size_t length;
};

struct oks_params {
    oks_params_entry* head = nullptr;
};

// 0, or -1 for a null argument or a failed allocation (the list is then unchanged).
int oks_params_add_integer(oks_params* list, const uint8_t* key, int64_t value);
int oks_params_add_boolean(oks_params* list, const uint8_t* key, bool flag);
int oks_params_add_data(oks_params* list, const uint8_t* key, const void* bytes, size_t length);
int oks_params_add_string(oks_params* list, const uint8_t* key, const char* string);
int oks_params_add_encoded(oks_params* list, const uint8_t* key, const uint8_t* start, const uint8_t* end);
// The element's end is read from its own header, which must be whole within `limit` bytes.
int oks_params_add_encoded(oks_params* list, const uint8_t* key, const uint8_t* start, size_t limit);
int oks_params_add_dictionary(oks_params* list, const uint8_t* key, const oks_params* other);
int oks_params_remove(oks_params* list, const uint8_t* key);
oks_params_entry* oks_params_find(const oks_params* list, const uint8_t* key);
// The value's encoded start and end; false when the key is not in the list.
bool oks_params_find(const oks_params* list, const uint8_t* key, const uint8_t** valueStart, const uint8_t** valueEnd);
// Each pair of the encoded dictionary replaces the entry of its key.
int oks_params_merge(oks_params* list, const uint8_t* start, const uint8_t* end);
int oks_params_copy(oks_params* destination, const oks_params* source);
// A new malloc'ed buffer the caller frees (wiping it first when it holds secrets).
int oks_params_encode(const oks_params* list, uint8_t** outBytes, size_t* outSize);
size_t oks_params_encoded_size(const oks_params* list);
bool oks_params_is_empty(const oks_params* list);
// Wipes and frees every entry; the list is empty afterwards.
int oks_params_free(oks_params* list);
void oks_params_dump(const oks_params* list);

// --- Reading an encoded dictionary ------------------------------------------

// Return false to stop the walk.
using oks_der_visitor = bool (*)(const uint8_t* keyStart, const uint8_t* valueStart, const uint8_t* pairEnd,
                                 void* context);
void oks_der_for_each_pair(const uint8_t* start, const uint8_t* end, oks_der_visitor visitor, void* context);

// The table `oks_der_lookup` fills: one slot per wanted key.
struct oks_der_wanted {
    const uint8_t* key;
    const uint8_t* valueStart = nullptr;
    const uint8_t* valueEnd = nullptr;
};
struct oks_der_lookup_table {
    oks_der_wanted* slots;
    size_t count;
    bool duplicate = false;
};
// The visitor for a lookup of several keys; the context is an oks_der_lookup_table.
bool oks_der_lookup(const uint8_t* keyStart, const uint8_t* valueStart, const uint8_t* pairEnd, void* context);

// The value element of a key, or null.
const uint8_t* oks_der_find(const uint8_t* key, const uint8_t* start, const uint8_t* end);
bool oks_der_get_integer(const uint8_t* key, const uint8_t* start, const uint8_t* end, int64_t* outValue);
bool oks_der_get_boolean(const uint8_t* key, const uint8_t* start, const uint8_t* end);
bool oks_der_get_data(const uint8_t* key, const uint8_t* start, const uint8_t* end, const uint8_t** outStart,
                      size_t* outLength);
// For data, `out` receives a pointer into the dictionary and `size` its length; for an integer `size` must be 8
// and `out` points to an int64_t (an absent key reads as 0). -1 for null pointers, a size of 0, a wrapping end
// or malformed bytes.
int oks_der_key_data(const uint8_t* key, bool integerWanted, const uint8_t* bytes, size_t size, void* out,
                     size_t* inOutSize);

// An element's INTEGER value: 1 to 8 content bytes, else 0.
int64_t oks_der_decode_integer(const uint8_t* start, const uint8_t* end);
// Whether the element and everything inside it is well formed, nested at most 32 levels.
bool oks_der_validate(const uint8_t* start, const uint8_t* end);

// Prints one element as an indented tree on the standard output, nine levels deep.
void oks_der_dump(const uint8_t* start, const uint8_t* end);
