#include "common/png_writer.h"
bool writePngRgb(const char*, const uint8_t*, int32_t, int32_t) { return false; }
