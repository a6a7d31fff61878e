// The layer's vertices drawn with GL 1.1 client arrays.
#include <GL/gl.h>

#include <algorithm>
#include <limits>

#include "emitter_layer.h"

namespace Motewerk {
namespace detail {

namespace {

// The blend function of a mode other than alpha, whose state is the caller's.
void setBlend(BlendMode blend) {
    glEnable(GL_BLEND);
    switch (blend) {
        case BlendMode::Additive:
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            break;
        case BlendMode::Premultiplied:
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Multiply:
            glBlendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Alpha:
            break;
    }
}

}  // namespace

void drawLayerVertices(unsigned int texture, BlendMode blend, const LayerVertex* vertices,
                       std::size_t count) {
    if (count == 0)
        return;
    const bool ownBlend = blend != BlendMode::Alpha;
    if (ownBlend) {
        glPushAttrib(GL_COLOR_BUFFER_BIT);
        setBlend(blend);
    }
    // The current colour and texture coordinate are undefined after drawing from enabled
    // arrays: they are pushed with the binding, the arrays' state with the client attributes.
    glPushAttrib(GL_TEXTURE_BIT | GL_CURRENT_BIT);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glBindTexture(GL_TEXTURE_2D, texture);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_INDEX_ARRAY);
    glDisableClientState(GL_EDGE_FLAG_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    // A draw takes at most GLsizei corners; larger batches go in whole quads.
    constexpr std::size_t kLargestDraw =
        std::numeric_limits<GLsizei>::max() / kVerticesPerQuad * kVerticesPerQuad;
    const GLsizei stride = sizeof(LayerVertex);
    for (std::size_t first = 0; first < count; first += kLargestDraw) {
        const LayerVertex* piece = vertices + first;
        glVertexPointer(3, GL_FLOAT, stride, &piece->x);
        glTexCoordPointer(2, GL_FLOAT, stride, &piece->s);
        glColorPointer(4, GL_FLOAT, stride, &piece->r);
        glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(std::min(kLargestDraw, count - first)));
    }
    glPopClientAttrib();
    glPopAttrib();
    if (ownBlend)
        glPopAttrib();
}

}  // namespace detail
}  // namespace Motewerk
