#pragma once

#include <windows.h>
#include <wincodec.h>

#include <string>

namespace tarvel::test {

// Encodes a picture of width x height pixels in the given container format
// (GUID_ContainerFormatBmp, ...Png, ...Jpeg, ...Gif). The left half is `left`
// and the right half `right`; `alpha` applies to the right half (PNG keeps it).
std::string EncodePicture(const GUID& container, UINT width, UINT height, COLORREF left,
                          COLORREF right, BYTE alpha = 255);

// A memory stream holding the bytes; the caller releases it.
IStream* StreamOf(const std::string& bytes);

} // namespace tarvel::test
