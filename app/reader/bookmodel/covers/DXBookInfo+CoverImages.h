#pragma once
// The book information's cover image check. It decodes images, so it lives apart from the book
// model: a program that reads books without judging covers loads none of the drawing layer.

#include "platform/core/OBData.h"

// "isUndesirableImageData:": data that does not decode, decodes to an empty image, or is one flat colour.
bool isUndesirableImageData(const OBData& data);
