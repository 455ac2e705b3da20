// PNG encoding by the Windows Imaging Component, where no PNG library is at hand.
#pragma once

#include <string>

#include "platform/PixelBuffer.h"
#include "platform/os/OsError.h"

// The encoded file, 8-bit RGB. Throws OsError naming the step that failed.
std::string EncodePngWithWic(const PixelBuffer& pixels);
