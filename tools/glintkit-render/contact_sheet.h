// A contact sheet: frames of one run laid out left to right, top to bottom, in a grid with a
// thin grey border around every picture.
#ifndef GLINTKIT_RENDER_CONTACT_SHEET_H
#define GLINTKIT_RENDER_CONTACT_SHEET_H

#include <cstdint>

#include "image.h"

namespace glintkit_render {

/// Pixels between two pictures of a sheet, and around its edge.
constexpr int kSheetGap = 2;

/// Length of a sheet side holding count pictures of the given side, gaps included.
std::int64_t sheetSide(std::int64_t count, std::int64_t pictureSide);

class ContactSheet {
  public:
    /// A sheet of columns x rows pictures of tileWidth x tileHeight, all gaps grey.
    ContactSheet(int tileWidth, int tileHeight, int columns, int rows);

    /// Copies picture into cell index (counted left to right, then top to bottom). A picture
    /// of another size or an index beyond the grid is ignored.
    void place(int index, const Image& picture);

    const Image& image() const { return sheet_; }

  private:
    int tileWidth_;
    int tileHeight_;
    int columns_;
    int rows_;
    Image sheet_;
};

}  // namespace glintkit_render

#endif  // GLINTKIT_RENDER_CONTACT_SHEET_H
