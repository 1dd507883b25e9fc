/*
 * Turns a binary response, made of nested entries with a four-byte code, a four-byte length and a
 * value, into dictionaries, arrays and frozen FLPurchaseVLAPItem records. decodeData checks the
 * outermost header, and processResponseCode_bytes_count picks a body parser by its code. Body
 * parsers run walkEntries, treat special codes by hand and look the plain ones up in sorted
 * tables; store then calls a typed setter, which writes through an FLVLAPTarget into an item or a
 * dictionary. A malformed value inside a body costs that value, not the response. Parsing state
 * sits in locals, apart from a per-thread count of nested listings.
 */
#include "app/library/Purchases/FLPurchaseVLAPParser.h"

#include "app/library/Purchases/FLPurchaseVLAPItem.h"
#include "app/library/Purchases/FLVLAPCode.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBStringFormat.h"

#include <algorithm>
#include <array>
#include <cstring>

OB_REGISTERS(FLPurchaseVLAPParser);

namespace {

// Reads two bytes, high byte first: 01 02 gives 258. It checks no length, so callers must have
// made sure that two bytes are there; the same holds for the wider readers below.
uint16_t be16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }
// Each byte is widened before the shift, because a byte of 0x80 or more shifted left by 24 as a
// plain int would run into the sign bit. The bytes need no alignment, as they are read one at a
// time.
uint32_t be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
// The high half comes first: 00 00 00 01 00 00 00 02 gives 4294967298. The cast before the shift
// keeps the high half from being shifted out of 32 bits.
uint64_t be64(const uint8_t* p) { return (uint64_t(be32(p)) << 32) | be32(p + 4); }

// Every container is a run of entries back to back. An entry whose declared
// length runs past its container ends the walk there: nothing past the
// container is ever read.
template <class Handle>
void walkEntries(const uint8_t* bytes, size_t count, Handle&& handle) {
    // Never passes count, since a step is taken only after the entry was found to fit. That is
    // what keeps the unsigned count - offset below from wrapping round to a huge number.
    size_t offset = 0;
    // An entry needs at least its eight-byte header. In a container of 20 bytes, a first entry of
    // length 4 takes 12, leaving 8, which is just enough for one more entry of length 0. A tail
    // shorter than 8 bytes is passed over.
    while (count - offset >= 8) {
        uint32_t code = be32(bytes + offset);
        uint32_t length = be32(bytes + offset + 4);
        // Compared by subtraction so that no sum with a length from the wire can overflow. Entries
        // handled before the bad one keep their effect.
        if (length > count - offset - 8) return;
        // The length may be 0, and the pointer may then stand at the end of the container, so a
        // handler must look at the length before it reads a byte.
        handle(code, bytes + offset + 8, size_t(length));
        offset += 8 + size_t(length);
    }
}

// --- Tables of the plainly typed entries, sorted by code at compile time ---

enum class Type : uint8_t { Bool, SInt8, UInt8, SInt16, UInt16, UInt32, UInt64, Date, Float32, String, Character, Data };

// One row of a table: which code, how its bytes are read, and the key the result goes under. The
// key is a view and must refer to text that lives as long as the program, as a literal does.
struct Slot {
    uint32_t code;
    Type type;
    std::string_view key;
};

// Sorts one table by code so that findSlot can search it by halves. Rows can thus be written in
// any order that reads well.
template <size_t N>
constexpr std::array<Slot, N> sortedSlots(std::array<Slot, N> slots) {
    std::sort(slots.begin(), slots.end(), [](const Slot& a, const Slot& b) { return a.code < b.code; });
    // After sorting, equal codes stand side by side, so comparing neighbours finds every repeat.
    // The tables are constexpr, so reaching the throw stops the build instead of raising anything
    // at run time; a repeated code would otherwise leave it open which row a search finds.
    for (size_t i = 1; i < N; ++i)
        if (slots[i].code == slots[i - 1].code) throw "a code appears twice in one table";
    return slots;
}

template <size_t N>
const Slot* findSlot(const std::array<Slot, N>& slots, uint32_t code) {
    // Finds the first row whose code is not below the one sought. That row may belong to a larger
    // code, or there may be none, so both are checked before its address is given out; null means
    // the code is not in this table.
    auto it = std::lower_bound(slots.begin(), slots.end(), code, [](const Slot& s, uint32_t c) { return s.code < c; });
    return it != slots.end() && it->code == code ? &*it : nullptr;
}

using P = FLPurchaseVLAPParser;

// Hands one value to the setter for its type. The setters check the length themselves, so a number
// of the wrong width leaves the target as it was, while text that can't be read removes the key.
// Data is taken at whatever length it has, empty included.
void store(const Slot& slot, const uint8_t* value, size_t length, FLVLAPTarget target) {
    switch (slot.type) {
    case Type::Bool: return P::setBool_size_inDict_forKey(value, length, target, slot.key);
    case Type::SInt8: return P::setSInt8_size_inDict_forKey(value, length, target, slot.key);
    case Type::UInt8: return P::setUInt8_size_inDict_forKey(value, length, target, slot.key);
    case Type::SInt16: return P::setSInt16_size_inDict_forKey(value, length, target, slot.key);
    case Type::UInt16: return P::setUInt16_size_inDict_forKey(value, length, target, slot.key);
    case Type::UInt32: return P::setUInt32_size_inDict_forKey(value, length, target, slot.key);
    case Type::UInt64: return P::setUInt64_size_inDict_forKey(value, length, target, slot.key);
    case Type::Date: return P::setDate_size_inDict_forKey(value, length, target, slot.key);
    case Type::Float32: return P::setFloat32_size_inDict_forKey(value, length, target, slot.key);
    case Type::String: return P::setString_size_inDict_forKey(value, length, target, slot.key);
    case Type::Character:
        if (auto c = P::parseUnicodeCharacter_count(value, length)) target.setObject(slot.key, *c);
        return;
    case Type::Data: return target.setObject(slot.key, OBData(value, length));
    }
}

// Plain entries of a server info body. Tables are kept per container because a code can be treated
// differently in each: 'casu' is stored for an item but passed over in a property response. 'msml'
// holds entries of its own, so parseServerInfo_count takes it before looking here.
constexpr auto kServerInfo = sortedSlots(std::array{
    Slot{FLVLAPCode("mstt"), Type::UInt32, "vlmp.status"},
    Slot{FLVLAPCode("mpro"), Type::UInt32, "vlmp.protocolversion"},
    Slot{FLVLAPCode("apro"), Type::UInt32, "vlap.protocolversion"},
    Slot{FLVLAPCode("minm"), Type::String, "vlmp.itemname"},
    Slot{FLVLAPCode("mstm"), Type::UInt32, "vlmp.timeoutinterval"},
    Slot{FLVLAPCode("msto"), Type::UInt32, "vlmp.utcoffset"},
    Slot{FLVLAPCode("mstc"), Type::UInt32, "vlmp.utctime"},
    Slot{FLVLAPCode("mslr"), Type::UInt8, "vlmp.loginrequired"},
    Slot{FLVLAPCode("msal"), Type::UInt8, "vlmp.supportsautologout"},
    Slot{FLVLAPCode("msas"), Type::UInt8, "vlmp.authenticationschemes"},
    Slot{FLVLAPCode("msau"), Type::UInt8, "vlmp.authenticationmethod"},
    Slot{FLVLAPCode("msup"), Type::UInt8, "vlmp.supportsupdate"},
    Slot{FLVLAPCode("mspi"), Type::UInt8, "vlmp.supportspersistentids"},
    Slot{FLVLAPCode("msex"), Type::UInt8, "vlmp.supportsextensions"},
    Slot{FLVLAPCode("msbr"), Type::UInt8, "vlmp.supportsbrowse"},
    Slot{FLVLAPCode("msqy"), Type::UInt8, "vlmp.supportsquery"},
    Slot{FLVLAPCode("msix"), Type::UInt8, "vlmp.supportsindex"},
    Slot{FLVLAPCode("msrs"), Type::UInt8, "vlmp.supportsresolve"},
    Slot{FLVLAPCode("msii"), Type::Bool, "vlmp.supportsinlinecontaineritems"},
    Slot{FLVLAPCode("msli"), Type::Bool, "vlmp.supportslongitemid"},
    Slot{FLVLAPCode("msdc"), Type::UInt32, "vlmp.databasescount"},
    Slot{FLVLAPCode("msed"), Type::Bool, "supportsEditing"},
    Slot{FLVLAPCode("meds"), Type::Bool, "vlmp.editcommandssupported"},
    Slot{FLVLAPCode("mild"), Type::UInt64, "vlmp.longitemid"},
    Slot{FLVLAPCode("mmdl"), Type::String, "model"},
    Slot{FLVLAPCode("mmnf"), Type::String, "manufacturer"},
    Slot{FLVLAPCode("dvty"), Type::UInt8, "deviceType"},
    Slot{FLVLAPCode("ppro"), Type::UInt32, "ppro"},
    Slot{FLVLAPCode("ated"), Type::UInt16, "vlap.supportsextradata"},
    Slot{FLVLAPCode("asgr"), Type::UInt16, "vlap.supportsgroups"},
    Slot{FLVLAPCode("asse"), Type::Bool, "vlap.supportssetproperty"},
    Slot{FLVLAPCode("atSV"), Type::UInt32, "Client-QVD-Sharing-Version"},
    Slot{FLVLAPCode("aeSV"), Type::UInt32, "com.orivane.melodex.music-sharing-version"},
    Slot{FLVLAPCode("aeSX"), Type::UInt64, "com.orivane.melodex.supportedextensions"},
    Slot{FLVLAPCode("aeto"), Type::UInt32, "com.orivane.melodex.cloud-purchase-token"},
    Slot{FLVLAPCode("aeCP"), Type::Bool, "supportsPurchases"},
    Slot{FLVLAPCode("aeMQ"), Type::Bool, "com.orivane.melodex.playlist-contains-media-type"},
});

// Plain entries beside the listing itself. The returned count, the nested listings and the deleted
// ids are cases in parseListingHeader_count, which come first, so a row added here for one of
// those codes would never be used.
constexpr auto kListingHeader = sortedSlots(std::array{
    Slot{FLVLAPCode("mstt"), Type::UInt32, "vlmp.status"},
    Slot{FLVLAPCode("muty"), Type::UInt8, "vlmp.updatetype"},
    Slot{FLVLAPCode("musr"), Type::UInt32, "vlmp.serverrevision"},
    Slot{FLVLAPCode("mtco"), Type::UInt32, "vlmp.specifiedtotalcount"},
    Slot{FLVLAPCode("cmbr"), Type::UInt32, FLVLAPNetworkSourcesRevisionKey},
});

// Plain entries of an item. parseItemEntry tries its own cases first, among them the typed fields
// such as 'miid' and 'minm', and comes here for the rest. Rows of type String and UInt8 are stored
// through key-value setting, so a key that names a field reaches the field; the other types write
// straight to the info.
constexpr auto kItem = sortedSlots(std::array{
    // Identity and structure.
    Slot{FLVLAPCode("mild"), Type::UInt64, "vlmp.longitemid"},
    Slot{FLVLAPCode("mikd"), Type::UInt8, "vlmp.itemkind"},
    Slot{FLVLAPCode("mimc"), Type::UInt32, "vlmp.itemcount"},
    Slot{FLVLAPCode("mper"), Type::UInt64, "vlmp.persistentid"},
    Slot{FLVLAPCode("mrpr"), Type::UInt64, "vlmp.remotepersistentid"},
    Slot{FLVLAPCode("mctc"), Type::UInt32, "vlmp.containercount"},
    Slot{FLVLAPCode("mdbk"), Type::UInt32, "vlmp.databasekind"},
    Slot{FLVLAPCode("mavl"), Type::Bool, "vlmp.itemavailable"},
    Slot{FLVLAPCode("mihi"), Type::Bool, "vlmp.itemhidden"},
    Slot{FLVLAPCode("mgds"), Type::UInt8, "vlmp.groupdownloadstatus"},
    Slot{FLVLAPCode("merr"), Type::UInt32, "vlmp.errorresponse"},
    Slot{FLVLAPCode("mstt"), Type::UInt32, "vlmp.status"},
    Slot{FLVLAPCode("msas"), Type::UInt8, "vlmp.authenticationschemes"},
    Slot{FLVLAPCode("msau"), Type::UInt8, "vlmp.authenticationmethod"},
    Slot{FLVLAPCode("msma"), Type::UInt64, "macAddress"},
    Slot{FLVLAPCode("mshc"), Type::Character, "headerItemCharacter"},
    Slot{FLVLAPCode("mshi"), Type::UInt32, "headerItemIndex"},
    Slot{FLVLAPCode("mshn"), Type::UInt32, "headerItemCount"},
    // Media and book metadata.
    Slot{FLVLAPCode("asac"), Type::UInt16, "vlap.songartworkcount"},
    Slot{FLVLAPCode("asbk"), Type::UInt8, "vlap.bookmarkable"},
    Slot{FLVLAPCode("asbo"), Type::UInt32, "vlap.songbookmark"},
    Slot{FLVLAPCode("ascn"), Type::String, "vlap.songcontentdescription"},
    Slot{FLVLAPCode("ascp"), Type::String, "vlap.songcomposer"},
    Slot{FLVLAPCode("ascr"), Type::UInt8, "vlap.songcontentrating"},
    Slot{FLVLAPCode("asct"), Type::String, "vlap.songcategory"},
    Slot{FLVLAPCode("asdb"), Type::Bool, "vlap.songdisabled"},
    Slot{FLVLAPCode("asdc"), Type::UInt16, "vlap.songdisccount"},
    Slot{FLVLAPCode("asdm"), Type::Date, "vlap.songdatemodified"},
    Slot{FLVLAPCode("asdn"), Type::UInt16, "vlap.songdiscnumber"},
    Slot{FLVLAPCode("asdp"), Type::Date, "vlap.songdatepurchased"},
    Slot{FLVLAPCode("asdr"), Type::Date, "vlap.songdatereleased"},
    Slot{FLVLAPCode("asdt"), Type::String, "vlap.songdescription"},
    Slot{FLVLAPCode("asfm"), Type::String, "vlap.songformat"},
    Slot{FLVLAPCode("asgn"), Type::String, "vlap.songgenre"},
    Slot{FLVLAPCode("ashp"), Type::UInt8, "vlap.songhasbeenplayed"},
    Slot{FLVLAPCode("askp"), Type::UInt32, "vlap.songuserskipcount"},
    Slot{FLVLAPCode("aslc"), Type::String, "vlap.songlongcontentdescription"},
    Slot{FLVLAPCode("aspc"), Type::UInt32, "vlap.songuserplaycount"},
    Slot{FLVLAPCode("aspu"), Type::String, "vlap.songpodcasturl"},
    Slot{FLVLAPCode("assa"), Type::String, "vlap.sortartist"},
    Slot{FLVLAPCode("assn"), Type::String, "vlap.sortname"},
    Slot{FLVLAPCode("assu"), Type::String, "vlap.sortalbum"},
    Slot{FLVLAPCode("astc"), Type::UInt16, "vlap.songtrackcount"},
    Slot{FLVLAPCode("astm"), Type::UInt32, "vlap.songtime"},
    Slot{FLVLAPCode("astn"), Type::UInt16, "vlap.songtracknumber"},
    Slot{FLVLAPCode("asul"), Type::String, "vlap.songdataurl"},
    Slot{FLVLAPCode("asur"), Type::UInt8, "vlap.songuserrating"},
    Slot{FLVLAPCode("asyr"), Type::UInt16, "vlap.songyear"},
    Slot{FLVLAPCode("agac"), Type::UInt32, "vlap.groupalbumcount"},
    Slot{FLVLAPCode("agma"), Type::UInt32, "vlap.groupmatchedqueryalbumcount"},
    Slot{FLVLAPCode("agmi"), Type::UInt32, "vlap.groupmatchedqueryitemcount"},
    Slot{FLVLAPCode("agrp"), Type::String, "vlap.songgrouping"},
    Slot{FLVLAPCode("abpl"), Type::Bool, "vlap.baseplaylist"},
    Slot{FLVLAPCode("aprm"), Type::UInt8, "vlap.playlistrepeatmode"},
    Slot{FLVLAPCode("apsm"), Type::UInt8, "vlap.playlistshufflemode"},
    Slot{FLVLAPCode("pasp"), Type::String, "aspectRatio"},
    Slot{FLVLAPCode("pfdt"), Type::Data, "fileData"},
    // Store extensions.
    Slot{FLVLAPCode("aeAD"), Type::UInt64, "com.orivane.melodex.davu-ids-array"},
    Slot{FLVLAPCode("aeAI"), Type::UInt64, "com.orivane.melodex.mdxs-artistid"},
    Slot{FLVLAPCode("aeAi"), Type::UInt64, "com.orivane.melodex.davu-id"},
    Slot{FLVLAPCode("aeCa"), Type::String, "com.orivane.melodex.cloud-artwork-url"},
    Slot{FLVLAPCode("aeCd"), Type::UInt64, "com.orivane.melodex.cloud-id"},
    Slot{FLVLAPCode("aeCR"), Type::String, "com.orivane.melodex.content-rating"},
    Slot{FLVLAPCode("aeCs"), Type::UInt32, "com.orivane.melodex.cloud-connect-status"},
    Slot{FLVLAPCode("aeCT"), Type::String, "com.orivane.melodex.cloud-artwork-token"},
    Slot{FLVLAPCode("aeCU"), Type::UInt64, "com.orivane.melodex.cloud-user-id"},
    Slot{FLVLAPCode("aeEN"), Type::String, "com.orivane.melodex.episode-num-str"},
    Slot{FLVLAPCode("aeES"), Type::UInt32, "com.orivane.melodex.episode-sort"},
    Slot{FLVLAPCode("aeHD"), Type::UInt8, "com.orivane.melodex.is-hd-video"},
    Slot{FLVLAPCode("aeHS"), Type::Bool, "com.orivane.melodex.is-kinshelf"},
    Slot{FLVLAPCode("aeIM"), Type::UInt64, "com.orivane.melodex.melodex-machine-id"},
    Slot{FLVLAPCode("aeMI"), Type::Bool, "com.orivane.melodex.mastered-for-melodex"},
    Slot{FLVLAPCode("aeMK"), Type::UInt8, "com.orivane.melodex.mediakind"},
    Slot{FLVLAPCode("aePC"), Type::UInt8, "com.orivane.melodex.is-podcast"},
    Slot{FLVLAPCode("aePS"), Type::UInt8, "com.orivane.melodex.special-playlist"},
    Slot{FLVLAPCode("aeRD"), Type::UInt32, "com.orivane.melodex.rental-duration"},
    Slot{FLVLAPCode("aeRM"), Type::UInt64, "com.orivane.melodex.remote-melodex-machine-id"},
    Slot{FLVLAPCode("aeRP"), Type::UInt32, "com.orivane.melodex.rental-pb-start"},
    Slot{FLVLAPCode("aeRS"), Type::UInt32, "com.orivane.melodex.rental-start"},
    Slot{FLVLAPCode("aeRU"), Type::UInt32, "com.orivane.melodex.rental-pb-duration"},
    Slot{FLVLAPCode("aeSE"), Type::UInt64, "com.orivane.melodex.store-pers-id"},
    Slot{FLVLAPCode("aeSG"), Type::Bool, "com.orivane.melodex.saved-vatic"},
    Slot{FLVLAPCode("aeSN"), Type::String, "com.orivane.melodex.series-name"},
    Slot{FLVLAPCode("aeSP"), Type::Bool, "com.orivane.melodex.smart-playlist"},
    Slot{FLVLAPCode("aeSU"), Type::UInt32, "com.orivane.melodex.season-num"},
    Slot{FLVLAPCode("aeto"), Type::UInt32, "com.orivane.melodex.cloud-purchased-token"},
    Slot{FLVLAPCode("ajEd"), Type::Date, "com.orivane.melodex.preorder-expected-date"},
    // Remote-control entries.
    Slot{FLVLAPCode("cahp"), Type::UInt8, "hasPassword"},
    Slot{FLVLAPCode("caia"), Type::Bool, "selected"},
    Slot{FLVLAPCode("caip"), Type::Bool, "isPlaying"},
    Slot{FLVLAPCode("caiv"), Type::Bool, "supportsVideo"},
    Slot{FLVLAPCode("caov"), Type::Bool, "supportsMultiSpeakerVolume"},
    Slot{FLVLAPCode("capr"), Type::UInt32, FLVLAPRemoteControlProtocolVersionKey},
    Slot{FLVLAPCode("cass"), Type::Bool, "supportsSpeakerSelection"},
    Slot{FLVLAPCode("casu"), Type::Bool, "supportsSetUserRating"},
    Slot{FLVLAPCode("cavd"), Type::Bool, "selectedForVideo"},
    Slot{FLVLAPCode("ceQW"), Type::UInt32, "com.orivane.melodex.playqueue-warning-threshold"},
    Slot{FLVLAPCode("ceSG"), Type::Bool, "com.orivane.melodex.supports-vatic-control"},
    Slot{FLVLAPCode("ceSX"), Type::UInt64, FLVLAPRemoteControlExtensionsKey},
    Slot{FLVLAPCode("cmbd"), Type::String, "libraryDisplayName"},
    Slot{FLVLAPCode("cmbm"), Type::String, "libraryServiceDomain"},
    Slot{FLVLAPCode("cmbs"), Type::String, "libraryServiceName"},
    Slot{FLVLAPCode("cmbt"), Type::String, "libraryServiceType"},
    Slot{FLVLAPCode("cmid"), Type::String, "identifier"},
    Slot{FLVLAPCode("cmmn"), Type::UInt32, "minimum"},
    Slot{FLVLAPCode("cmmx"), Type::UInt32, "maximum"},
    Slot{FLVLAPCode("cmnm"), Type::String, "name"},  // key-value setting: the name field
    Slot{FLVLAPCode("cmpr"), Type::UInt32, FLVLAPMediaControlProtocolVersionKey},
    Slot{FLVLAPCode("cmrl"), Type::Bool, "supportsRemoteLibrarySelection"},
    Slot{FLVLAPCode("cmsb"), Type::Bool, FLVLAPSupportsNetworkSourcesUpdatesKey},
    Slot{FLVLAPCode("cmsc"), Type::Bool, "supportsControlPromptRequests"},
    Slot{FLVLAPCode("cmsp"), Type::Bool, "supportsPlayStatusUpdate"},
    Slot{FLVLAPCode("cmsv"), Type::Bool, "supportsVolume"},
    Slot{FLVLAPCode("crol"), Type::Bool, "readOnly"},
});

// 'mstt' is kept as a value here, whereas the login, speaker and control prompt parsers pass it
// over.
constexpr auto kError = sortedSlots(std::array{
    Slot{FLVLAPCode("aeRC"), Type::UInt32, "com.orivane.melodex.reconnect-interval"},
    Slot{FLVLAPCode("mstt"), Type::UInt32, "vlmp.status"},
});

// Each row is text, so an entry whose bytes aren't valid UTF-8 leaves its key out of the result.
constexpr auto kControlPromptEntry = sortedSlots(std::array{
    Slot{FLVLAPCode("cmca"), Type::String, "attributes"},
    Slot{FLVLAPCode("cmcv"), Type::String, "value"},
    Slot{FLVLAPCode("cmce"), Type::String, "name"},
});

// Plain entries of one flavor. 'asdk' is stored here, though parseItemEntry passes it over when it
// stands directly in an item.
constexpr auto kFlavor = sortedSlots(std::array{
    Slot{FLVLAPCode("asdk"), Type::UInt8, "vlap.songdatakind"},
    Slot{FLVLAPCode("asfm"), Type::String, "vlap.songformat"},
    Slot{FLVLAPCode("asls"), Type::UInt64, "vlap.songlongsize"},
    Slot{FLVLAPCode("assr"), Type::UInt32, "vlap.songsamplerate"},
    Slot{FLVLAPCode("astm"), Type::UInt32, "vlap.songtime"},
    Slot{FLVLAPCode("asbr"), Type::UInt16, "vlap.songbitrate"},
    Slot{FLVLAPCode("ascd"), Type::UInt32, "vlap.songcodectype"},
    Slot{FLVLAPCode("ascs"), Type::UInt32, "vlap.songcodecsubtype"},
    Slot{FLVLAPCode("aefd"), Type::UInt32, "com.orivane.melodex.item-flavor-id"},
    Slot{FLVLAPCode("aeRp"), Type::String, "com.orivane.melodex.item-redownload-param-2"},
});

// Plain entries of a property response. They go into a dictionary, so 'asai' lands under its key
// here, while in an item the same code fills a typed field. 'aeSI' is taken at four bytes only,
// where an item also accepts eight.
constexpr auto kPropertyResponse = sortedSlots(std::array{
    Slot{FLVLAPCode("cafs"), Type::Bool, "fullScreen"},
    Slot{FLVLAPCode("cafe"), Type::Bool, "fullScreenEnabled"},
    Slot{FLVLAPCode("cavs"), Type::Bool, "visualizer"},
    Slot{FLVLAPCode("cave"), Type::Bool, "visualizerEnabled"},
    Slot{FLVLAPCode("cavc"), Type::Bool, "volumeControllable"},
    Slot{FLVLAPCode("ceGS"), Type::Bool, "com.orivane.melodex.can-be-vatic-seed"},
    Slot{FLVLAPCode("caps"), Type::UInt8, "playerState"},
    Slot{FLVLAPCode("cash"), Type::UInt8, "shuffleState"},
    Slot{FLVLAPCode("carp"), Type::UInt8, "repeatState"},
    Slot{FLVLAPCode("caas"), Type::UInt32, "availableShuffleStates"},
    Slot{FLVLAPCode("caar"), Type::UInt32, "availableRepeatStates"},
    Slot{FLVLAPCode("cant"), Type::UInt32, "remainingTime"},
    Slot{FLVLAPCode("cast"), Type::UInt32, "vlap.songtime"},
    Slot{FLVLAPCode("aeSI"), Type::UInt32, "com.orivane.melodex.mdxs-songid"},
    Slot{FLVLAPCode("cmmk"), Type::UInt32, "mediaKind"},
    Slot{FLVLAPCode("cmsr"), Type::UInt32, "playStatusRevision"},
    Slot{FLVLAPCode("ceQW"), Type::UInt32, "com.orivane.melodex.playqueue-warning-threshold"},
    Slot{FLVLAPCode("ceNQ"), Type::UInt32, "com.orivane.melodex.num-manually-queued"},
    Slot{FLVLAPCode("mstt"), Type::UInt32, "vlmp.status"},
    Slot{FLVLAPCode("asai"), Type::UInt64, "vlap.songalbumid"},
    Slot{FLVLAPCode("mper"), Type::UInt64, "vlmp.persistentid"},
    Slot{FLVLAPCode("cann"), Type::String, "vlmp.itemname"},
    Slot{FLVLAPCode("cana"), Type::String, "vlap.songartist"},
    Slot{FLVLAPCode("canl"), Type::String, "vlap.songalbum"},
    Slot{FLVLAPCode("cang"), Type::String, "NPGenre"},
    Slot{FLVLAPCode("ceQF"), Type::String, "com.orivane.melodex.active-queue-feed-name"},
    Slot{FLVLAPCode("cmbd"), Type::String, "libraryDisplayName"},
    Slot{FLVLAPCode("cmbm"), Type::String, "libraryServiceDomain"},
    Slot{FLVLAPCode("cmbs"), Type::String, "libraryServiceName"},
    Slot{FLVLAPCode("cmbt"), Type::String, "libraryServiceType"},
});

// A container whose entries are all plainly typed: each known code stored, the
// others handed to `other`.
template <size_t N, class Other>
void storeEntries(const uint8_t* bytes, size_t count, const std::array<Slot, N>& slots, FLVLAPTarget target,
                  Other&& other) {
    // The target is a small handle passed by value; copies of it write to the same item or
    // dictionary. A code that occurs twice is stored twice, and the later readable value stays.
    walkEntries(bytes, count, [&](uint32_t code, const uint8_t* value, size_t length) {
        if (const Slot* slot = findSlot(slots, code))
            store(*slot, value, length, target);
        else
            other(code, value, length);
    });
}

// Gives the label stored under "type" for a 'cmvt' number. Numbers without a case, such as 0, 8 or
// 17, read "undefined". The views point at literals, so they stay valid after the return.
std::string_view valueTypeName(uint16_t type) {
    switch (type) {
    case 1: return "boolean";
    case 3: return "uint32";
    case 4: return "float";
    case 5: return "indexed";
    case 6: return "keyed";
    case 7: return "string";
    case 12: return "group";
    case 13: return "action";
    case 14: return "node";
    case 15: return "item";
    case 16: return "image";
    case 18: return "point";
    case 19: return "dpad";
    case 20: return "touch";
    default: return "undefined";
    }
}

// 'miid', 'mpco', 'aeSI': 64 bits at width 8, 32 bits at width 4, nothing otherwise.
std::optional<uint64_t> wideOrNarrow(const uint8_t* value, size_t length) {
    // The exact width decides, so 00 00 00 07 and the same number in eight bytes both give 7,
    // while a value of five bytes gives no id at all rather than one cut short.
    if (length == 8) return be64(value);
    if (length == 4) return be32(value);
    return std::nullopt;
}

void storeWideOrNarrow(const uint8_t* value, size_t length, FLVLAPTarget target, std::string_view key) {
    // The lengths exclude each other, so at most one setter runs. The number keeps the width it
    // was sent with.
    if (length == 8) P::setUInt64_size_inDict_forKey(value, length, target, key);
    if (length == 4) P::setUInt32_size_inDict_forKey(value, length, target, key);
}

// 'aeHC', 'aeHV', 'ceMQ', 'ceQu': an unsigned byte, kept only when it is 1.
void storeFlagByte(const uint8_t* value, size_t length, FLVLAPTarget target, std::string_view key) {
    // A byte of 0 stores nothing and does not undo an earlier 1, so readers must take a missing
    // key as "not set". The setter takes exactly one byte, so a longer value that happens to begin
    // with 1 is not stored either.
    if (length >= 1 && value[0] == 1) P::setUInt8_size_inDict_forKey(value, length, target, key);
}

// 'cmvo': hundredths, as a float.
void storeVolume(const uint8_t* value, size_t length, FLVLAPTarget target) {
    // The bytes 00 00 00 32 are 50 and give 0.5. Bytes after the fourth are ignored.
    if (length >= 4) target.setObject("volume", OBValue(float(be32(value)) / 100.0f));
}

// 'aeCS': a checksum sent either as a 32-bit number or as text.
void storeChecksumString(const uint8_t* value, size_t length, FLVLAPTarget target) {
    static constexpr std::string_view key = "com.orivane.melodex.artworkchecksum";
    // Length alone tells the two forms apart, so any four bytes count as a number: the characters
    // "1234" would give "825373492". Either way the stored value is text.
    if (length == 4)
        target.setValue(key, obStringWithFormat("%u", be32(value)));
    else
        P::setString_size_inDict_forKey(value, length, target, key);
}

// Listings nest in items ('cmvl') and items in listings. Real responses go a
// few levels deep; a hostile one could nest until the stack runs out, so
// listings below this depth are left out.
constexpr int kMaximumNestedListings = 64;
// Counts the 'cmvl' listings open on this thread's stack. It is per thread because the shared
// parser can be called from several threads, and each has its own stack to protect.
thread_local int tNestedListings = 0;

// Holds one level of nesting for as long as it lives. The destructor gives the level back on every
// way out of the scope, an exception included. Copying is ruled out because a copy would be
// counted down without having been counted up.
struct NestedListing {
    NestedListing() { ++tNestedListings; }
    ~NestedListing() { --tNestedListings; }
    NestedListing(const NestedListing&) = delete;
    NestedListing& operator=(const NestedListing&) = delete;
};

}  // namespace

// --- Targets -----------------------------------------------------------------

void FLVLAPTarget::setObject(std::string_view key, OBValue value) const {
    // A target stands for either an item or a dictionary, and the item is asked first. Writing to
    // an item this way goes to its info even when the key is a field's name.
    if (_item) return _item->setObject_forKey(value, key);
    // Null means "remove" for a dictionary as it does for an item's info, so a null is never
    // stored as a value.
    if (value.isNull())
        _dictionary->erase(key);
    else
        _dictionary->set(std::string(key), std::move(value));
}

// Differs from setObject for items alone: key-value setting lets a key such as "name" reach the
// typed field, and other keys go to the info with change notices. For a dictionary the two do the
// same.
void FLVLAPTarget::setValue(std::string_view key, OBValue value) const {
    if (_item) return _item->setValue_forKey(value, key);
    setObject(key, std::move(value));
}

// --- Value helpers and setters ---------------------------------------------------

std::optional<std::string> FLPurchaseVLAPParser::parseUTF8String_length(const uint8_t* bytes, size_t length) {
    // No bytes means no string, while a single zero byte stands for an empty string. Callers can
    // thus tell "nothing there" from "there and empty".
    if (length == 0) return std::nullopt;
    if (length == 1 && bytes[0] == 0) return std::string();
    std::string_view text(reinterpret_cast<const char*>(bytes), length);
    // Text is taken whole or not at all: one bad sequence anywhere makes the result empty instead
    // of a repaired or shortened string.
    if (!obIsValidUTF8(text)) return std::nullopt;
    return std::string(text);
}

std::optional<std::string> FLPurchaseVLAPParser::parseUnicodeCharacter_count(const uint8_t* bytes, size_t count) {
    // One UTF-16 unit, high byte first, so 00 41 gives "A". A character that needs a pair of units
    // does not fit in this form, and a value of any other length gives nothing.
    if (count != 2) return std::nullopt;
    char16_t unit = char16_t(be16(bytes));
    return obUTF8String(std::u16string_view(&unit, 1));
}

uint64_t FLPurchaseVLAPParser::SwapInt64BigToHost_size(const uint8_t* bytes, size_t size) {
    // Reads the first eight bytes and ignores the rest. Fewer than eight give 0, which a caller
    // can't tell from a zero that was really sent.
    return size >= 8 ? be64(bytes) : 0;
}

void FLPurchaseVLAPParser::setBool_size_inDict_forKey(const uint8_t* b, size_t n, FLVLAPTarget t, std::string_view k) {
    // Only the usual integer widths count as a boolean; with any other length the key keeps what
    // it had.
    if (n != 1 && n != 2 && n != 4 && n != 8) return;
    // Any byte other than zero makes it true, so the byte order does not matter: 00 00 01 00 is
    // true. Four zero bytes store false, which is not the same as leaving the key out.
    t.setObject(k, OBValue(std::any_of(b, b + n, [](uint8_t x) { return x != 0; })));
}

void FLPurchaseVLAPParser::setSInt8_size_inDict_forKey(const uint8_t* b, size_t n, FLVLAPTarget t, std::string_view k) {
    // The signed type makes the byte FF read as -1; the unsigned setter below gives 255 for the
    // same byte.
    if (n == 1) t.setObject(k, OBValue(static_cast<signed char>(b[0])));
}

void FLPurchaseVLAPParser::setUInt8_size_inDict_forKey(const uint8_t* b, size_t n, FLVLAPTarget t, std::string_view k) {
    // Goes through setValue, unlike the other number setters. On an item the key is therefore
    // matched against the field names first, and a change to the info is announced to observers.
    if (n == 1) t.setValue(k, OBValue(static_cast<unsigned char>(b[0])));
}

void FLPurchaseVLAPParser::setSInt16_size_inDict_forKey(const uint8_t* b, size_t n, FLVLAPTarget t, std::string_view k) {
    // The cast to a signed type turns FF FE into -2. A width other than two stores nothing.
    if (n == 2) t.setObject(k, OBValue(static_cast<short>(be16(b))));
}

void FLPurchaseVLAPParser::setUInt16_size_inDict_forKey(const uint8_t* b, size_t n, FLVLAPTarget t, std::string_view k) {
    // The same bytes FF FE give 65534 here.
    if (n == 2) t.setObject(k, OBValue(static_cast<unsigned short>(be16(b))));
}

// The bytes 00 01 51 80 are 86400 seconds and give the start of 2 January 1970, UTC. A width other
// than four stores nothing.
void FLPurchaseVLAPParser::setDate_size_inDict_forKey(const uint8_t* b, size_t n, FLVLAPTarget t, std::string_view k) {
    // Unsigned seconds since 1970: the range runs to 2106, never before 1970.
    if (n == 4) t.setObject(k, OBValue(OBDate::withTimeIntervalSince1970(double(be32(b)))));
}

void FLPurchaseVLAPParser::setUInt32_size_inDict_forKey(const uint8_t* b, size_t n, FLVLAPTarget t, std::string_view k) {
    // Kept unsigned, so FF FF FF FF is 4294967295 and not -1. A value of eight bytes is refused,
    // not cut down; entries that may come in both widths go through storeWideOrNarrow.
    if (n == 4) t.setObject(k, OBValue(static_cast<unsigned>(be32(b))));
}

void FLPurchaseVLAPParser::setFloat32_size_inDict_forKey(const uint8_t* b, size_t n, FLVLAPTarget t, std::string_view k) {
    if (n != 4) return;
    // The one value the service sends little-endian, as the bytes stand.
    uint32_t bits = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
    float value;
    // Copies the bit pattern instead of converting the number: the bytes 00 00 80 3F make
    // 0x3F800000, which is 1.0. memcpy is the defined way to do this, where reading through a cast
    // pointer would break the aliasing rules.
    std::memcpy(&value, &bits, sizeof value);
    t.setObject(k, OBValue(value));
}

void FLPurchaseVLAPParser::setUInt64_size_inDict_forKey(const uint8_t* b, size_t n, FLVLAPTarget t, std::string_view k) {
    // Exactly eight bytes; a four-byte id stored under such a key is dropped.
    if (n == 8) t.setObject(k, OBValue(static_cast<unsigned long long>(be64(b))));
}

void FLPurchaseVLAPParser::setString_size_inDict_forKey(const uint8_t* b, size_t n, FLVLAPTarget t, std::string_view k) {
    auto text = parseUTF8String_length(b, n);
    // Text that can't be read becomes null, and null removes the key. This differs from the number
    // setters, which leave an earlier value alone when the length is wrong. For a key that names a
    // field, the null goes to that field.
    t.setValue(k, text ? OBValue(std::move(*text)) : OBValue());
}

// --- Entry points ------------------------------------------------------------

FLPurchaseVLAPParser* FLPurchaseVLAPParser::sharedInstance() {
    // The static is set up once, even if several threads make the first call together. leak()
    // gives up the owning reference, so the instance is kept for the life of the program.
    static FLPurchaseVLAPParser* shared = adopt(new FLPurchaseVLAPParser()).leak();
    return shared;
}

OBValue FLPurchaseVLAPParser::decodeData(const OBData& data) { return decodeData(data.bytes(), data.length()); }

OBValue FLPurchaseVLAPParser::decodeData(const uint8_t* bytes, size_t length) {
    // A response is one entry whose value is the whole body. Checking for the header first also
    // keeps length - 8 below from wrapping.
    if (length < 8) return OBValue();
    uint32_t code = be32(bytes);
    uint32_t bodyLength = be32(bytes + 4);
    // A body that claims more than was received gives null for the whole response, where an
    // oversized entry further in just ends its container's walk. With 20 bytes in hand, a body of
    // 12 is accepted and one of 13 is not. Bytes after the body are ignored.
    if (bodyLength > length - 8) return OBValue();
    return sharedInstance()->processResponseCode_bytes_count(code, bytes + 8, bodyLength);
}

OBValue FLPurchaseVLAPParser::decodeHexString(std::string_view text) {
    std::string digits;
    // Blanks go before the digits are counted, since the pairing below depends on digits alone:
    // "00 01 2" becomes "00012" and then "0001". Other characters stay in and are left to the
    // conversion.
    for (char c : text)
        if (c != ' ') digits.push_back(c);
    digits.resize(digits.size() & ~size_t(1));  // an odd last digit is dropped
    std::optional<OBData> bytes = OBData::fromHexadecimalString(digits);
    return bytes ? decodeData(*bytes) : OBValue();
}

OBValue FLPurchaseVLAPParser::processResponseCode_bytes_count(uint32_t code, const uint8_t* bytes,
                                                              size_t count) const {
    // The code of the outermost entry decides the body parser and with it the kind of result: a
    // dictionary, an array, an item, or null. Callers must check the kind before using it.
    switch (code) {
    case FLVLAPCode("msrv"): return parseServerInfo_count(bytes, count);
    case FLVLAPCode("mlog"): return parseLogin_count(bytes, count);
    case FLVLAPCode("merr"): return parseError_count(bytes, count);
    case FLVLAPCode("mupd"):
    case FLVLAPCode("avdb"):
    case FLVLAPCode("adbs"):
    case FLVLAPCode("apso"):
    case FLVLAPCode("aply"):
    case FLVLAPCode("abro"):
    case FLVLAPCode("agal"):
    case FLVLAPCode("agar"):
    case FLVLAPCode("aeBR"):
    case FLVLAPCode("mctl"):
    case FLVLAPCode("mscr"):
    case FLVLAPCode("cmbu"):
    case FLVLAPCode("caci"):
    case FLVLAPCode("cprp"): return parseListingHeader_count(bytes, count);
    case FLVLAPCode("medc"):
    case FLVLAPCode("cacr"): return parseListingItem_count(bytes, count);
    // This listing comes without a header and so without a count; a capacity of 0 reserves
    // nothing, and the array grows as items arrive.
    case FLVLAPCode("ceGI"): return parseListingCollection_count_capacity(bytes, count, 0);
    case FLVLAPCode("casp"): return parseGetSpeakersResponse_count(bytes, count);
    case FLVLAPCode("cmcp"): return parseControlPromptResponse_count(bytes, count);
    case FLVLAPCode("cmgt"):
    case FLVLAPCode("cmst"): return parsePropertyResponse_count(bytes, count);
    // Known but without a result, so it does not go to the hook for unknown codes.
    case FLVLAPCode("arsv"): return OBValue();
    default: unknownCode_bytes_size(code, bytes, count); return OBValue();
    }
}

// The common end for codes that no parser knows. It does nothing with them, so an unknown entry
// drops out and the walk goes on with the next one.
void FLPurchaseVLAPParser::unknownCode_bytes_size(uint32_t, const uint8_t*, size_t) const {}

// --- Body parsers --------------------------------------------------------------

OBDictionary FLPurchaseVLAPParser::parseServerInfo_count(const uint8_t* bytes, size_t count) const {
    OBDictionary info;
    walkEntries(bytes, count, [&](uint32_t code, const uint8_t* value, size_t length) {
        // The addresses form a nested run of entries and need their own parser, so this code is
        // tested before the table is searched.
        if (code == FLVLAPCode("msml"))
            info.set("macAddresses", parseMACAddressListing_count(value, length));
        else if (const Slot* slot = findSlot(kServerInfo, code))
            store(*slot, value, length, info);
        else
            unknownCode_bytes_size(code, value, length);
    });
    return info;
}

OBArray FLPurchaseVLAPParser::parseMACAddressListing_count(const uint8_t* bytes, size_t count) const {
    OBArray addresses;
    walkEntries(bytes, count, [&](uint32_t code, const uint8_t* value, size_t length) {
        if (code != FLVLAPCode("msma"))
            unknownCode_bytes_size(code, value, length);
        else if (length >= 8)
            addresses.emplace_back(static_cast<unsigned long long>(be64(value)));
    });
    return addresses;
}

OBValue FLPurchaseVLAPParser::parseLogin_count(const uint8_t* bytes, size_t count) const {
    // Stays null unless a usable 'mlid' turns up, which is how a caller sees that no session was
    // given. If there are several, the last one counts.
    OBValue session;
    walkEntries(bytes, count, [&](uint32_t code, const uint8_t* value, size_t length) {
        if (code == FLVLAPCode("mstt")) return;
        if (code != FLVLAPCode("mlid")) return unknownCode_bytes_size(code, value, length);
        // The id is read as signed, so FF FF FF FF becomes -1. Values shorter than four bytes are
        // skipped, and extra bytes are ignored.
        if (length >= 4) session = OBValue(static_cast<int>(int32_t(be32(value))));
    });
    return session;
}

OBValue FLPurchaseVLAPParser::parseError_count(const uint8_t* bytes, size_t count) const {
    // Eight bytes hold at most one header with an empty value, so there is nothing to report and
    // the answer is null. A longer body gives a dictionary, even an empty one if none of its codes
    // is known.
    if (count <= 8) return OBValue();
    OBDictionary error;
    storeEntries(bytes, count, kError, error, [this](uint32_t c, const uint8_t* v, size_t n) { unknownCode_bytes_size(c, v, n); });
    return error;
}

OBDictionary FLPurchaseVLAPParser::parseListingHeader_count(const uint8_t* bytes, size_t count) const {
    OBDictionary header;
    // Carried from the 'mrco' entry to the 'mlcl' entry as a hint for reserving space. If the
    // listing comes first, the hint is still 0 and the listing is read in full all the same.
    size_t returnedCount = 0;
    walkEntries(bytes, count, [&](uint32_t code, const uint8_t* value, size_t length) {
        switch (code) {
        case FLVLAPCode("mrco"):
            setUInt32_size_inDict_forKey(value, length, header, "vlmp.returnedcount");
            if (length >= 4) returnedCount = be32(value);
            return;
        case FLVLAPCode("mlcl"):
            header.set("vlmp.listing", parseListingCollection_count_capacity(value, length, returnedCount));
            return;
        case FLVLAPCode("mshl"): header.set("headers", parseListingCollection_count_capacity(value, length, 30)); return;
        case FLVLAPCode("mudl"): header.set("vlmp.deletedidlisting", parseDeletedIDsList_count(value, length)); return;
        // Four kinds of browse listing share one key, so if a response held more than one, the
        // last would replace the others.
        case FLVLAPCode("abal"):
        case FLVLAPCode("abar"):
        case FLVLAPCode("abcp"):
        case FLVLAPCode("abgn"): header.set("items", parseBrowseResults_count(value, length)); return;
        default:
            if (const Slot* slot = findSlot(kListingHeader, code))
                store(*slot, value, length, header);
            else
                unknownCode_bytes_size(code, value, length);
        }
    });
    return header;
}

OBArray FLPurchaseVLAPParser::parseListingCollection_count_capacity(const uint8_t* bytes, size_t count,
                                                                    size_t capacity) const {
    // In 80 bytes no more than 10 entries fit, so a claimed count of a million still reserves room
    // for 10. The array's final size comes from the entries actually found, not from the claim.
    OBArray items;
    // Only a hint, and the server's: never more than the entries the bytes can hold.
    items.reserve(std::min(capacity, count / 8));
    walkEntries(bytes, count, [&](uint32_t code, const uint8_t* value, size_t length) {
        // Leads back into parseListingItem_count, which can reach this method again through
        // 'cmvl'. The depth limit in parseItemEntry is what ends that circle.
        if (code == FLVLAPCode("mlit"))
            items.emplace_back(parseListingItem_count(value, length));
        else if (code != FLVLAPCode("mstt"))
            unknownCode_bytes_size(code, value, length);
    });
    return items;
}

OBArray FLPurchaseVLAPParser::parseDeletedIDsList_count(const uint8_t* bytes, size_t count) const {
    OBArray ids;
    walkEntries(bytes, count, [&](uint32_t code, const uint8_t* value, size_t length) {
        if (code != FLVLAPCode("mild"))
            unknownCode_bytes_size(code, value, length);
        else if (length == 8)
            ids.emplace_back(static_cast<unsigned long long>(be64(value)));
    });
    return ids;
}

OBArray FLPurchaseVLAPParser::parseBrowseResults_count(const uint8_t* bytes, size_t count) const {
    OBArray items;
    walkEntries(bytes, count, [&](uint32_t code, const uint8_t* value, size_t length) {
        // In a browse listing the value of 'mlit' is the text itself, not a run of entries, so it
        // must not go to parseListingItem_count.
        if (code != FLVLAPCode("mlit")) return unknownCode_bytes_size(code, value, length);
        Ref<FLPurchaseVLAPItem> item = FLPurchaseVLAPItem::item();
        // Text that can't be read gives an item without a name. The item is still added, which
        // keeps the results in step with the entries sent.
        item->setName(parseUTF8String_length(value, length));
        item->freeze();
        items.emplace_back(item);
    });
    return items;
}

Ref<FLPurchaseVLAPItem> FLPurchaseVLAPParser::parseListingItem_count(const uint8_t* bytes, size_t count) const {
    Ref<FLPurchaseVLAPItem> item = FLPurchaseVLAPItem::item();
    // Remembers the last 'cmvt' of this item for the 'cval' that follows. It is a local, so an
    // item nested inside this one starts again from 0 and can't disturb it.
    uint16_t valueType = 0;
    walkEntries(bytes, count, [&](uint32_t code, const uint8_t* value, size_t length) {
        parseItemEntry(item.get(), code, value, length, valueType);
    });
    // Must come after the walk, because a frozen item ignores writes to its info. It must also
    // come before the return, as receivers may read the record from several threads.
    item->freeze();
    return item;
}

void FLPurchaseVLAPParser::parseItemEntry(FLPurchaseVLAPItem* item, uint32_t code, const uint8_t* value,
                                          size_t length, uint16_t& valueType) const {
    // Writes to the item itself. The cases below use either this target, for values kept in the
    // info, or the item's own setters, for typed fields.
    FLVLAPTarget target(item);
    switch (code) {
    case FLVLAPCode("miid"):
        // With any other width the field stays 0, and itemID() can then fall back on the long id
        // that 'mild' puts in the info.
        if (auto id = wideOrNarrow(value, length)) item->setItemID(*id);
        return;
    case FLVLAPCode("minm"):
        // An empty value leaves an earlier name in place. One that has bytes but isn't valid UTF-8
        // clears the name. The three text fields below follow the same rule.
        if (length != 0) item->setName(parseUTF8String_length(value, length));
        return;
    case FLVLAPCode("asal"):
        if (length != 0) item->setSongalbum(parseUTF8String_length(value, length));
        return;
    case FLVLAPCode("asar"):
        if (length != 0) item->setSongartist(parseUTF8String_length(value, length));
        return;
    case FLVLAPCode("asaa"):
        if (length != 0) item->setSongalbumartist(parseUTF8String_length(value, length));
        return;
    case FLVLAPCode("mcti"):
        if (length >= 4) item->setContainerItemID(be32(value));
        return;
    case FLVLAPCode("mdst"):
        if (length >= 1) item->setDownloadStatus(value[0]);
        return;
    case FLVLAPCode("asai"):
        if (length >= 8) item->setSongalbumid(be64(value));
        return;
    case FLVLAPCode("mpco"): return storeWideOrNarrow(value, length, target, "vlmp.parentcontainerid");
    case FLVLAPCode("aeSI"): return storeWideOrNarrow(value, length, target, "com.orivane.melodex.mdxs-songid");
    case FLVLAPCode("mdcl"): return parseDict_size_intoDict(value, length, target);
    case FLVLAPCode("aeCS"): return storeChecksumString(value, length, target);
    case FLVLAPCode("aeHC"): return storeFlagByte(value, length, target, "com.orivane.melodex.has-chapter-data");
    case FLVLAPCode("aeHV"): return storeFlagByte(value, length, target, "com.orivane.melodex.has-video");
    case FLVLAPCode("aeMk"):
        // The value comes in either width under one key, and the length picks the setter. Other
        // lengths store nothing.
        if (length == 4) setUInt32_size_inDict_forKey(value, length, target, "com.orivane.melodex.extended-media-kind");
        if (length == 1) setUInt8_size_inDict_forKey(value, length, target, "com.orivane.melodex.extended-media-kind");
        return;
    case FLVLAPCode("aeMX"): {
        OBValue plist = processXMLContent_count(value, length);
        // A property list may also be an array, a string or nothing at all if it can't be read;
        // only a dictionary is passed on.
        if (plist.isDictionary()) target.setObject("com.orivane.melodex.movie-info-xml", plist);
        return;
    }
    case FLVLAPCode("aefl"):
        // Stored even when no flavor was read, so the key may hold an empty array.
        return target.setObject("com.orivane.melodex.item-flavor-listing", processFlavors_size(value, length));
    case FLVLAPCode("cmvl"): {
        // Tested before the level is counted, so 64 listings can be open inside one another and
        // the next one is skipped. The item around it is still completed, just without a
        // "context".
        if (tNestedListings >= kMaximumNestedListings) return;
        // Has to live until the nested listing is fully parsed; the return below finishes its
        // expression before this object goes, so the count covers the whole recursion.
        NestedListing nested;
        return target.setObject("context", parseListingCollection_count_capacity(value, length, 0));
    }
    case FLVLAPCode("cmvo"): return storeVolume(value, length, target);
    case FLVLAPCode("cmvt"):
        if (length == 2) {
            // Kept for a later 'cval' of the same item. The label is stored for readers, but
            // decoding goes by the number.
            valueType = be16(value);
            target.setObject("type", std::string(valueTypeName(valueType)));
        }
        return;
    case FLVLAPCode("cval"):
        // Needs the 'cmvt' to have come first. With type 3, the bytes 00 00 00 07 give 7; sent
        // before its type, the same value meets type 0 and is dropped.
        switch (valueType) {
        case 1: return setBool_size_inDict_forKey(value, length, target, "value");
        case 2: return setUInt16_size_inDict_forKey(value, length, target, "value");
        case 3: return setUInt32_size_inDict_forKey(value, length, target, "value");
        case 4: return setFloat32_size_inDict_forKey(value, length, target, "value");
        case 5:
        case 6:
        case 7: return setString_size_inDict_forKey(value, length, target, "value");
        default: return;
        }
    // Known codes that carry nothing this item keeps. Listing them here keeps them out of the
    // table search and away from the hook for unknown codes.
    case FLVLAPCode("mlit"):
    case FLVLAPCode("asdk"):
    case FLVLAPCode("aePI"):
    case FLVLAPCode("aeTr"):
    case FLVLAPCode("cmik"): return;
    default:
        if (const Slot* slot = findSlot(kItem, code))
            store(*slot, value, length, target);
        else
            unknownCode_bytes_size(code, value, length);
    }
}

void FLPurchaseVLAPParser::parseDict_size_intoDict(const uint8_t* bytes, size_t size, FLVLAPTarget target) const {
    // Collects one pair at a time. Key and value may come in either order, since the pair is
    // passed on as soon as both are there.
    OBDictionary scratch;
    walkEntries(bytes, size, [&](uint32_t code, const uint8_t* value, size_t length) {
        if (code == FLVLAPCode("mdky"))
            setString_size_inDict_forKey(value, length, scratch, "key");
        else if (code == FLVLAPCode("mdvl"))
            setString_size_inDict_forKey(value, length, scratch, "value");
        // An unreadable or empty value is removed from the scratch, so its pair stays incomplete.
        // After key "a" with an empty value, key "b" takes its place, and a value "2" then gives b
        // = 2; "a" is lost.
        const OBValue* key = scratch.find("key");
        const OBValue* text = scratch.find("value");
        if (key && text) {
            // Key-value setting, so on an item a pair whose key names a field sets that field.
            target.setValue(key->string(), *text);
            // Without this the next key would be matched at once with the old value. Clearing also
            // ends the life of what key and text point to, so it must come after they are used.
            scratch.clear();
        }
    });
}

OBArray FLPurchaseVLAPParser::processFlavors_size(const uint8_t* bytes, size_t size) const {
    OBArray flavors;
    if (size == 0) return flavors;
    // The first code decides whether this is a list of flavors at all. The size is tested first
    // because reading the code needs four bytes. If it isn't one, the whole value goes to the hook
    // and the result is empty.
    if (size < 4 || be32(bytes) != FLVLAPCode("aeif")) {
        unknownCode_bytes_size(FLVLAPCode("aefl"), bytes, size);
        return flavors;
    }
    // The codes are not looked at again: once the first has matched, each following entry is read
    // as a flavor too.
    walkEntries(bytes, size, [&](uint32_t, const uint8_t* value, size_t length) {
        flavors.emplace_back(processFlavor_size(value, length));
    });
    return flavors;
}

OBDictionary FLPurchaseVLAPParser::processFlavor_size(const uint8_t* bytes, size_t size) const {
    OBDictionary flavor;
    // The table lookup is the same as elsewhere, but unknown codes end in an empty function here
    // instead of the hook.
    storeEntries(bytes, size, kFlavor, flavor, [](uint32_t, const uint8_t*, size_t) {});  // others passed over
    return flavor;
}

OBValue FLPurchaseVLAPParser::processXMLContent_count(const uint8_t* bytes, size_t count) const {
    if (count == 0) return OBValue();
    // Neither the format nor the error is asked for, so a caller learns of a failure only through
    // the kind of the result. Both callers go on only if it is a dictionary.
    return OBPropertyListSerialization::propertyListWithData_options_format_error(OBData(bytes, count), 0, nullptr,
                                                                                 nullptr);
}

OBArray FLPurchaseVLAPParser::parseContentCodes_count(const uint8_t* bytes, size_t count) const {
    // Nothing is collected: the entries go to the hook one by one, and the array returned is empty
    // whatever the input.
    walkEntries(bytes, count, [&](uint32_t code, const uint8_t* value, size_t length) {
        unknownCode_bytes_size(code, value, length);
    });
    return OBArray();
}

// --- Remote-control responses ----------------------------------------------------

OBArray FLPurchaseVLAPParser::parseGetSpeakersResponse_count(const uint8_t* bytes, size_t count) const {
    OBArray speakers;
    walkEntries(bytes, count, [&](uint32_t code, const uint8_t* value, size_t length) {
        // Here 'mdcl' holds a whole item, whereas inside an item the same code holds a key and
        // value pair. The speakers come out as frozen items.
        if (code == FLVLAPCode("mdcl"))
            speakers.emplace_back(parseListingItem_count(value, length));
        else if (code != FLVLAPCode("mstt"))
            unknownCode_bytes_size(code, value, length);
    });
    return speakers;
}

OBDictionary FLPurchaseVLAPParser::parseControlPromptResponse_count(const uint8_t* bytes, size_t count) const {
    OBDictionary prompt;
    OBArray items;
    walkEntries(bytes, count, [&](uint32_t code, const uint8_t* value, size_t length) {
        if (code == FLVLAPCode("miid")) {
            // Any length but four goes to the 64-bit setter, which in turn accepts eight alone, so
            // other widths leave the id out.
            if (length == 4)
                setUInt32_size_inDict_forKey(value, length, prompt, "vlmp.itemid");
            else
                setUInt64_size_inDict_forKey(value, length, prompt, "vlmp.itemid");
        } else if (code == FLVLAPCode("mdcl")) {
            items.emplace_back(parseControlPromptCollection_count(value, length));
        } else if (code != FLVLAPCode("mstt")) {
            unknownCode_bytes_size(code, value, length);
        }
    });
    // The key is set only if there was an entry, so readers must expect "items" to be missing, not
    // empty.
    if (!items.empty()) prompt.set("items", std::move(items));
    return prompt;
}

OBDictionary FLPurchaseVLAPParser::parseControlPromptCollection_count(const uint8_t* bytes, size_t count) const {
    OBDictionary entry;
    // Starts from a fresh dictionary for each entry, so nothing carries over from one prompt item
    // to the next.
    storeEntries(bytes, count, kControlPromptEntry, entry,
                 [this](uint32_t c, const uint8_t* v, size_t n) { unknownCode_bytes_size(c, v, n); });
    return entry;
}

OBDictionary FLPurchaseVLAPParser::parsePropertyResponse_count(const uint8_t* bytes, size_t count) const {
    OBDictionary properties;
    // Refers to the dictionary without owning it, so writes through the target and direct calls to
    // set() below end up in the same place. It must not outlive this call.
    FLVLAPTarget target(properties);
    walkEntries(bytes, count, [&](uint32_t code, const uint8_t* value, size_t length) {
        switch (code) {
        case FLVLAPCode("aeHC"): return storeFlagByte(value, length, target, "com.orivane.melodex.has-chapter-data");
        case FLVLAPCode("ceMQ"): return storeFlagByte(value, length, target, "com.orivane.melodex.manually-queued");
        case FLVLAPCode("ceQu"): return storeFlagByte(value, length, target, "com.orivane.melodex.playqueue-mode");
        case FLVLAPCode("cmvo"): return storeVolume(value, length, target);
        case FLVLAPCode("canp"):
            // Four 32-bit numbers back to back, at offsets 0, 4, 8 and 12. A shorter value sets
            // none of the four keys, so they are never half filled from one entry.
            if (length >= 16) {
                properties.set("databaseID", static_cast<unsigned>(be32(value)));
                properties.set("com.orivane.melodex.mdxs-playlistid", static_cast<unsigned>(be32(value + 4)));
                properties.set("vlmp.containeritemid", static_cast<unsigned>(be32(value + 8)));
                properties.set("vlmp.itemid", static_cast<unsigned>(be32(value + 12)));
            }
            return;
        case FLVLAPCode("capl"):
            // The same four keys with 64-bit numbers, at offsets 0, 8, 16 and 24. If a response
            // has both forms, the later one replaces the earlier.
            if (length >= 32) {
                properties.set("databaseID", static_cast<unsigned long long>(be64(value)));
                properties.set("com.orivane.melodex.mdxs-playlistid", static_cast<unsigned long long>(be64(value + 8)));
                properties.set("vlmp.containeritemid", static_cast<unsigned long long>(be64(value + 16)));
                properties.set("vlmp.itemid", static_cast<unsigned long long>(be64(value + 24)));
            }
            return;
        case FLVLAPCode("aeCS"):
            // The stored kind depends on the form sent: four bytes become decimal text, and text
            // becomes a number. In an item both forms end as text, so code that reads this key has
            // to accept either.
            if (length == 4) {
                properties.set("com.orivane.melodex.artworkchecksum", obStringWithFormat("%u", be32(value)));
            } else if (auto text = parseUTF8String_length(value, length)) {
                properties.set("com.orivane.melodex.artworkchecksum", static_cast<long long>(obLongLongValue(*text)));
            }
            return;
        case FLVLAPCode("ceSD"): {
            OBValue plist = processXMLContent_count(value, length);
            if (!plist.isDictionary()) return;
            // Both null and an empty string count as missing, so the two keys below appear only
            // with something in them.
            auto present = [](const OBValue& v) { return !v.isNull() && !(v.isString() && v.string().empty()); };
            if (present(plist["id"])) properties.set("secondScreenDavuID", plist["id"]);
            if (present(plist["url"])) properties.set("secondScreenURL", plist["url"]);
            return;
        }
        // Passed over on purpose of the protocol's known codes, so they don't reach the hook;
        // 'casu' is nonetheless stored when it stands in an item.
        case FLVLAPCode("casu"):
        case FLVLAPCode("ceQI"):
        case FLVLAPCode("ceQa"):
        case FLVLAPCode("ceQg"):
        case FLVLAPCode("ceQn"):
        case FLVLAPCode("ceQr"):
        case FLVLAPCode("ceQs"): return;
        default:
            if (const Slot* slot = findSlot(kPropertyResponse, code))
                store(*slot, value, length, target);
            else
                unknownCode_bytes_size(code, value, length);
        }
    });
    return properties;
}

// Makes the parser reachable by selector name. decodeData has two overloads, so a small function
// picks the one that takes OBData; the plus sign turns each lambda, which captures nothing, into
// an ordinary function pointer.
void FLPurchaseVLAPParser::obRegister(OBRegistry& r) {
    r.def<FLPurchaseVLAPParser, OBObject>("FLPurchaseVLAPParser")
        .classMethod("sharedInstance", &FLPurchaseVLAPParser::sharedInstance)
        .classFunction("decodeData:", +[](OBObject*, OBSel, const OBData& data) { return decodeData(data); })
        .classFunction("decodeHexString:", +[](OBObject*, OBSel, const std::string& text) { return decodeHexString(text); })
        .factory({});
}
