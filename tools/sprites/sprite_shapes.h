// The shapes of the presets' particle sprites: an opacity for every point of a sprite (or of one
// frame of a sheet of frames), which the generator samples into a TGA.
#pragma once

namespace glintkit_sprites {

/// Opacity from 0 to 1 at (x, y), each from -1 to 1 across the frame, y upward; `frame` is the
/// frame's number in a sheet (0 for a single sprite), counted from the top left along the rows.
using Shape = double (*)(double x, double y, int frame);

/// One sprite the generator can write: `columns` x `rows` frames of `size` x `size` pixels.
struct SpriteKind {
    const char* name;
    Shape shape;
    int size;
    int columns;
    int rows;
};

/// Every sprite kind, in the order the usage line lists them; `count` receives how many.
const SpriteKind* spriteKinds(int* count);

}  // namespace glintkit_sprites
