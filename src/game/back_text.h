#pragma once
#include <cstdint>

// The background lettering's pictures: where each lies in the graphics sheet and how large it
// is. A lettering slot carries them to the drawing, so they belong to the rules; the sheet map
// takes its rectangles from here.
struct BackTextPicture {
    int32_t sheetX, sheetY, width, height;
};

inline constexpr int32_t kBackTextPictureCount = 11;
inline constexpr BackTextPicture kBackTextPictures[kBackTextPictureCount] = {
    {1201, 822, 79, 74}, {1199, 752, 81, 70}, {1122, 834, 79, 62}, {1120, 784, 79, 50},
    {1065, 798, 55, 38}, {1224, 714, 56, 38}, {887, 651, 77, 61},  {1101, 896, 179, 32},
    {967, 896, 134, 32}, {961, 784, 104, 52}, {908, 595, 81, 56}};
