#pragma once
// Numbers of a ux-render tree that may stand for what a broken book gives: a number, or "nan", "inf" or "-inf".

#include <cstddef>

class OBValue;

bool uxRenderHostileNumber(const OBValue& v, double& out);
// An array of exactly that many such numbers.
bool uxRenderHostileNumbers(const OBValue& v, size_t count, double* out);
// An array of exactly that many plain numbers, each finite.
bool uxRenderFiniteNumbers(const OBValue& v, size_t count, double* out);
