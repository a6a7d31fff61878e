// Drawing one particle as a textured, coloured square in immediate mode.
#include <GL/gl.h>

#include "internal.h"

namespace Motewerk {

int DrawParticle(unsigned int* texture, Particles* particles) {
    const Particle* p = particles->current;
    if (p == nullptr)
        return kResultDone;

    const detail::SquareCorners square = detail::squareCorners(*p);

    glPushAttrib(GL_TEXTURE_BIT);
    glBindTexture(GL_TEXTURE_2D, *texture);
    glTranslatef(p->x, p->y, p->z);
    glColor4f(p->r, p->g, p->b, p->a);
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(square.left, square.bottom);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(square.left, square.top);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(square.right, square.bottom);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(square.right, square.top);
    glEnd();
    // The matrix is reset to the identity, not restored: callers start each draw from it.
    glLoadIdentity();
    glPopAttrib();
    return kResultDone;
}

}  // namespace Motewerk
