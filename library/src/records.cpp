// The emitter record's lifetime: construction, copying and destruction.
#include "internal.h"

namespace Motewerk {
namespace {

// Copies every member except the three list pointers.
void copyConfiguration(Particles& to, const Particles& from) {
    to.maxLife = from.maxLife;
    to.minLife = from.minLife;
    to.particleCount = from.particleCount;
    to.maxSize = from.maxSize;
    to.gravity = from.gravity;
    to.red = from.red;
    to.green = from.green;
    to.blue = from.blue;
    to.maxVelocity = from.maxVelocity;
    to.minVelocity = from.minVelocity;
    to.drag = from.drag;
    to.origin = from.origin;
    to.alpha = from.alpha;
    to.userFlag = from.userFlag;
    to.emitInterval = from.emitInterval;
    to.emitCounter = from.emitCounter;
}

// Hands the pool of from over to an empty to, leaving from empty.
void movePool(Particles& to, Particles& from) {
    to.head = from.head;
    to.current = from.current;
    to.newest = from.newest;
    from.head = from.current = from.newest = nullptr;
}

}  // namespace

Particles::Particles()
    : maxLife(0),
      minLife(0),
      particleCount(0),
      maxSize(0),
      gravity(0.0f),
      red{0.0f, 0.0f},
      green{0.0f, 0.0f},
      blue{0.0f, 0.0f},
      maxVelocity{0, 0},
      minVelocity{0, 0},
      drag(0.0f),
      origin{0, 0, 0, 0},
      alpha(0.0f),
      userFlag(false),
      emitInterval(0.0f),
      emitCounter(0),
      head(nullptr),
      current(nullptr),
      newest(nullptr) {}

Particles::Particles(const Particles& other) : Particles() {
    copyConfiguration(*this, other);
    // Duplicate the list node by node; the cursors follow the nodes they pointed at. Should an
    // allocation throw, the delegated-to constructor has finished, so the destructor frees
    // what was copied so far.
    Particle* tail = nullptr;
    for (const Particle* p = other.head; p != nullptr; p = p->next) {
        Particle* copy = new Particle(*p);
        copy->next = nullptr;
        (tail == nullptr ? head : tail->next) = copy;
        tail = copy;
        if (p == other.current)
            current = copy;
        if (p == other.newest)
            newest = copy;
    }
}

Particles& Particles::operator=(const Particles& other) {
    if (this != &other) {
        Particles copy(other);
        detail::releasePool(this);
        copyConfiguration(*this, copy);
        movePool(*this, copy);
    }
    return *this;
}

Particles::~Particles() {
    detail::releasePool(this);
}

}  // namespace Motewerk
