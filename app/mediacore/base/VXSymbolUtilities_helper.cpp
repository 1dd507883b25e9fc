// A small shared library that tests look symbols up in.
#include "platform/core/OBValue.h"

extern "C" {
extern const OBValue VXFixtureGreeting;
extern const OBValue VXFixtureNumber;
extern const int VXFixtureAnswer;

const OBValue VXFixtureGreeting{std::string("hello from a library")};
const OBValue VXFixtureNumber{int64_t(7)};
const int VXFixtureAnswer = 42;
}
