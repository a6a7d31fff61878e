// Drawing one particle as a textured, coloured square in immediate mode.
#include <GL/gl.h>

#include "internal.h"

namespace Motewerk {

int DrawParticle(unsigned int* texture, Particles* particles) {
    const Particle* p = particles->current;
    if (p == nullptr)
        return kResultDone;

    // Odd sizes give half units: size 5 spans -2.5 to +2.5. The negation is taken in double so
    // that no width can overflow it.
    const float left = static_cast<float>(-static_cast<double>(p->width) / 2.0);
    const float right = static_cast<float>(static_cast<double>(p->width) / 2.0);
    const float bottom = static_cast<float>(-static_cast<double>(p->height) / 2.0);
    const float top = static_cast<float>(static_cast<double>(p->height) / 2.0);

    glPushAttrib(GL_TEXTURE_BIT);
    glBindTexture(GL_TEXTURE_2D, *texture);
    glTranslatef(p->x, p->y, p->z);
    glColor4f(p->r, p->g, p->b, p->a);
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(left, bottom);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(left, top);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(right, bottom);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(right, top);
    glEnd();
    // The matrix is reset to the identity, not restored: callers start each draw from it.
    glLoadIdentity();
    glPopAttrib();
    return kResultDone;
}

}  // namespace Motewerk
