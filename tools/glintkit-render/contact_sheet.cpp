/*
 * Lays pictures out on one RGB image that is allocated and filled with the gap grey up front, so a
 * cell that place() does not fill stays grey.
 */
#include "contact_sheet.h"

#include <algorithm>
#include <cstring>

namespace glintkit_render {
namespace {

constexpr std::uint8_t kGapGrey = 64;

}  // namespace

// Three pictures 100 wide need 3 * 100 + 4 * 2 = 308 pixels: one gap more than pictures.
std::int64_t sheetSide(std::int64_t count, std::int64_t pictureSide) {
    return count * pictureSide + (count + 1) * kSheetGap;
}

ContactSheet::ContactSheet(int tileWidth, int tileHeight, int columns, int rows)
    : tileWidth_(tileWidth),
      tileHeight_(tileHeight),
      columns_(columns),
      rows_(rows),
      sheet_(static_cast<int>(sheetSide(columns, tileWidth)),
             static_cast<int>(sheetSide(rows, tileHeight))) {
    std::fill(sheet_.rgb.begin(), sheet_.rgb.end(), kGapGrey);
}

void ContactSheet::place(int index, const Image& picture) {
    if (picture.width != tileWidth_ || picture.height != tileHeight_ || index < 0 ||
        index >= columns_ * rows_) {
        return;
    }
    // With 4 columns and tiles 100 wide, index 5 is column 1 of row 1, so left is 2 + 1 * 102 =
    // 104.
    const int left = kSheetGap + (index % columns_) * (tileWidth_ + kSheetGap);
    const int top = kSheetGap + (index / columns_) * (tileHeight_ + kSheetGap);
    const std::size_t rowBytes = static_cast<std::size_t>(tileWidth_) * 3;
    for (int y = 0; y < tileHeight_; ++y)
        std::memcpy(sheet_.row(top + y) + static_cast<std::size_t>(left) * 3, picture.row(y),
                    rowBytes);
}

}  // namespace glintkit_render
