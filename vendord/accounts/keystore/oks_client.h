#pragma once
// The client of the kernel key store ("OrivaneKeyStore"): one function per
// method of the service. The shared connection opens on first use (and is
// retried by the next call while it cannot be had); every call builds its
// scalars and structure, calls the method by selector, copies what the
// service wrote into memory the caller owns (malloc'ed, freed with free) and
// wipes what it sent. Scalars travel as 64-bit words: signed arguments are
// sign-extended, unsigned ones zero-extended.
//
// Results are 0, the service's own code, or the library's three codes:
// kHWReturnError (no connection), kHWReturnBadArgument (a required pointer is
// missing, a dictionary empty or malformed) and kHWReturnNoMemory.

#include "platform/core/OBValue.h"
#include "platform/system/drivers/HWDriver.h"

#include <cstddef>
#include <cstdint>

class HWNotificationPort;

// A byte string of a packed input; a null pointer is an absent item.
struct oks_item {
    const void* bytes = nullptr;
    size_t length = 0;
};

// The results of selectors 17 and 35, packed as the service sends them.
#pragma pack(push, 1)
struct oks_state_record {
    uint32_t ss, sls;
    uint64_t sb;
    uint32_t sfa, sgs;
    uint8_t sas, sgpe;
    uint64_t srcd, sr;
};
#pragma pack(pop)

// The result of selector 57.
struct oks_passcode_record {
    uint32_t puts, puers, pwers, ps;
};

// --- The connection ----------------------------------------------------------
uint32_t oks_client_connection();
uint32_t oks_open_service();
HWReturn oks_set_notification_port(HWNotificationPort* port, uint32_t reference);

// Up to three byte strings as one structure: a count, then each present item's length, bytes and padding
// to 4. False when the buffer cannot be had.
bool oks_pack_inputs(const oks_item* items, size_t count, uint8_t** outBytes, size_t* outSize);

// --- The passcode token (the one the daemon uses) ----------------------------
// `size` goes in as the room of `out` and comes back as what the service wrote.
HWReturn oks_passcode_token(int32_t handle, const void* input, int32_t inputLength, uint32_t value, void* out,
                            uint64_t* size);

// --- Configuration -----------------------------------------------------------
// The dictionary's numbers under "GracePeriod", "BackOffDelay", "MaxUnlockAttempts", "EscrowPasscodePeriod",
// "EscrowTokenPeriod"; the passcode goes with them when given.
HWReturn oks_set_configuration(int32_t handle, const void* passcode, size_t passcodeLength,
                               const OBValue& configuration);
HWReturn oks_copy_configuration(int32_t handle, OBValue* outConfiguration);

// --- The other methods, named by selector -------------------------------------
// `out`/`outSize` receive a new buffer of what the service wrote.
HWReturn oks_op_2(uint32_t u, int32_t i, const void* input, size_t inputLength, uint32_t* outResult);
HWReturn oks_op_2_with_first(uint32_t x, const void* input, size_t inputLength, uint32_t* outResult);  // [x, -1]
HWReturn oks_op_2_with_second(int32_t x, const void* input, size_t inputLength, uint32_t* outResult);  // [2, x]
HWReturn oks_op_3(int32_t handle, void** out, size_t* outSize);
HWReturn oks_op_4(int32_t handle);
HWReturn oks_op_5(int32_t handle, int32_t i, const void* input, size_t inputLength);
HWReturn oks_op_5_without_input(int32_t handle);
HWReturn oks_op_6(const void* input, size_t inputLength, uint32_t* outResult);
HWReturn oks_op_7(int32_t handle, uint32_t* outResult);
HWReturn oks_op_8(int32_t handle);
HWReturn oks_op_8_or_32(int32_t handle, bool use32);
HWReturn oks_op_9(int32_t handle, const void* input, size_t inputLength);
HWReturn oks_op_10(int32_t first, int32_t second, const void* input, size_t inputLength, uint32_t* outResult,
                   void* out, uint32_t* outSize);
HWReturn oks_op_11(int32_t first, int32_t second, const void* input, size_t inputLength, void* out,
                   uint32_t* outSize);
HWReturn oks_op_12(int32_t handle, const void* input, size_t inputLength);
HWReturn oks_op_13(int32_t handle);
HWReturn oks_op_14(int32_t handle, uint32_t* outResult);
HWReturn oks_op_15(int32_t handle, uint32_t u, oks_item a, oks_item b, uint32_t* outResult);
HWReturn oks_op_16();
HWReturn oks_op_17(int32_t handle, oks_state_record* outRecord);
HWReturn oks_op_18(int32_t handle, oks_item a, oks_item b, oks_item c);
HWReturn oks_op_19();
HWReturn oks_op_20(int32_t handle, void** out, size_t* outSize);
HWReturn oks_op_21(int32_t handle, int32_t i, const void* input, size_t inputLength, void** out, size_t* outSize);
HWReturn oks_op_22(int32_t handle);
HWReturn oks_op_23(int32_t handle, uint8_t out[16]);
HWReturn oks_op_24(const void* input, size_t inputLength, int32_t a, int32_t b, uint64_t c, uint64_t d,
                   uint8_t out[108]);
HWReturn oks_op_26(int32_t handle, uint32_t u, uint64_t w);
HWReturn oks_op_27(int32_t handle, uint32_t u);
HWReturn oks_op_32(int32_t handle);
HWReturn oks_op_33(int32_t handle, uint32_t u, const void* input, size_t inputLength);
HWReturn oks_op_34(int32_t handle, uint64_t w, bool* outResult);
HWReturn oks_op_34_clear(int32_t handle);             // W = 0, no result
HWReturn oks_op_34_query(int32_t handle, bool* out);  // W = 1
HWReturn oks_op_35(int32_t handle, oks_state_record* outRecord);
HWReturn oks_op_36(int32_t handle);
HWReturn oks_op_37();
HWReturn oks_op_40(int32_t handle, uint32_t u, uint32_t* outResult);
HWReturn oks_op_41(const void* input, size_t inputLength, void** out, size_t* outSize);
HWReturn oks_op_42(int32_t handle, oks_item a, oks_item b);
HWReturn oks_op_44(int32_t handle, uint32_t u, oks_item a, oks_item b, oks_item c, uint32_t* outResult);
HWReturn oks_op_45(int32_t handle, const void* input, size_t inputLength, void** out, size_t* outSize);
HWReturn oks_op_46(int32_t handle, const void* input, size_t inputLength, void** out, size_t* outSize);
HWReturn oks_op_47(int32_t handle, const void* input, size_t inputLength);
HWReturn oks_op_48(int32_t handle, void** out, size_t* outSize);
HWReturn oks_op_49(int32_t handle, int32_t i, void** out, size_t* outSize);
HWReturn oks_op_50(int32_t handle, int32_t i, oks_item a, oks_item b, int32_t j, void** out, size_t* outSize);
HWReturn oks_op_51(int32_t handle);
HWReturn oks_op_52(int32_t handle);
HWReturn oks_op_52_again(int32_t handle);
HWReturn oks_op_53(int32_t handle);
HWReturn oks_op_54(int32_t handle, uint64_t flags, oks_item a, oks_item b, void** out, size_t* outSize);
HWReturn oks_op_55(int32_t handle);
HWReturn oks_op_56(int32_t handle, void** out, size_t* outSize);
HWReturn oks_op_57(int32_t handle, const void* input, size_t inputLength, oks_passcode_record* outRecord);
HWReturn oks_op_58(int32_t handle, const void* input, size_t inputLength);
HWReturn oks_op_59(int32_t handle, uint32_t u, oks_item a, oks_item b, void** out, size_t* outSize);
HWReturn oks_op_60(int32_t handle);
HWReturn oks_op_61(int32_t handle, const void* input, size_t inputLength, void** out, size_t* outSize);
HWReturn oks_op_62(int32_t handle, oks_item a, oks_item b, void** out, size_t* outSize);
HWReturn oks_op_63(int32_t handle, uint32_t u, oks_item a, oks_item b);
HWReturn oks_op_64();

// --- Files -------------------------------------------------------------------
// 1 on success, 0 on failure (logged).
int oks_write_restore_bag(const char* path, const void* bytes, size_t length);
// 1 with a new buffer the caller frees, or 0.
int oks_read_file(const char* path, void** outBuffer, size_t* outSize);
