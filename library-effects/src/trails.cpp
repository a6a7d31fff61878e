// Trails recorded per particle and drawn as ribbons.
#include "trails.h"

#include <algorithm>
#include <cmath>

#include "emitter_layer.h"

namespace Motewerk {
namespace detail {

// A negative length becomes 0, which turns recording off. The length is fixed from here on, as it
// is the size of each particle's slot in the stores.
ParticleTrails::ParticleTrails(const EffectEmitter& e)
    : length_(std::max<std::int32_t>(e.trailLength, 0)),
      widthStart_(e.trailWidthStart),
      widthEnd_(e.trailWidthEnd),
      alphaStart_(e.trailAlphaStart),
      alphaEnd_(e.trailAlphaEnd) {}

// Each particle owns length_ neighbouring points in both stores, particle i from i * length_ on,
// and a ring that says which of them count. Resizing forgets all trails, live and fading.
void ParticleTrails::resize(std::size_t particles) {
    live_.assign(particles * length_, TrailPoint{});
    fading_.assign(particles * length_, TrailPoint{});
    liveRings_.assign(particles, TrailRing{});
    fadingRings_.assign(particles, TrailRing{});
}

// Emptying the rings is enough: the old points stay in the stores but are not read while a ring's
// count is 0.
void ParticleTrails::clear() {
    std::fill(liveRings_.begin(), liveRings_.end(), TrailRing{});
    std::fill(fadingRings_.begin(), fadingRings_.end(), TrailRing{});
}

void ParticleTrails::record(std::size_t i, const TrailPoint& point) {
    if (length_ == 0 || i >= liveRings_.size())
        return;
    TrailRing& ring = liveRings_[i];
    // The head is the newest point. With a length of 4, five records put it at 0, 1, 2, 3 and
    // again 0, where the fifth overwrites the oldest; the count stays at 4.
    ring.head = ring.count == 0 ? 0 : (ring.head + 1) % static_cast<std::uint32_t>(length_);
    ring.count = std::min<std::uint32_t>(ring.count + 1, static_cast<std::uint32_t>(length_));
    live_[i * length_ + ring.head] = point;
}

void ParticleTrails::extendTo(std::size_t i, float x, float y) {
    if (length_ == 0 || i >= liveRings_.size() || liveRings_[i].count == 0)
        return;
    // A copy of the newest point, moved to x, y and recorded as a further one, so its width and
    // colour carry over. Without a live point there is nothing to copy, and the call does nothing.
    TrailPoint point = live_[i * length_ + liveRings_[i].head];
    point.x = x;
    point.y = y;
    record(i, point);
}

void ParticleTrails::cutOff(std::size_t i) {
    if (length_ == 0 || i >= liveRings_.size() || liveRings_[i].count == 0)
        return;
    // The whole slot is copied, unused points included, so that the ring's head means the same
    // place in the fading store. A trail still fading from this particle's previous life is
    // replaced.
    std::copy_n(live_.begin() + i * length_, length_, fading_.begin() + i * length_);
    fadingRings_[i] = liveRings_[i];
    // The next record starts a new trail, so no ribbon joins the old place to the new one.
    liveRings_[i] = TrailRing{};
}

// Unlike cutOff, this leaves nothing to fade out.
void ParticleTrails::drop(std::size_t i) {
    if (i >= liveRings_.size())
        return;
    liveRings_[i] = TrailRing{};
    fadingRings_[i] = TrailRing{};
}

const TrailPoint& ParticleTrails::at(const std::vector<TrailPoint>& store, std::size_t i,
                                     const TrailRing& ring, std::uint32_t k) const {
    const std::uint32_t n = static_cast<std::uint32_t>(length_);
    // Adding n keeps the unsigned difference from wrapping: with head 1 and a length of 4, k = 3
    // gives (1 + 4 - 3) % 4 = 2.
    return store[i * length_ + (ring.head + n - k) % n];
}

// Point k of the ring (0: the newest) lies a share k / (length - 1) along the whole trail, so
// a trail that is still growing, or fading, keeps its look where its points are.
void ParticleTrails::writeRibbon(const std::vector<TrailPoint>& store, std::size_t i,
                                 const TrailRing& ring, LayerVertex* out) const {
    const TrailPoint* base = store.data() + i * length_;
    const std::uint32_t n = static_cast<std::uint32_t>(length_);
    // Point k, stepping back round the ring without a division.
    const auto point = [&](std::uint32_t k) {
        return base + (ring.head >= k ? ring.head - k : ring.head + n - k);
    };
    // Shares are taken from the full length, not the ring's count. With a length of 5 the step is
    // 0.25, so a width running from 1 to 0 is 0.5 at point 2, however many points exist.
    const float step = 1.0f / (length_ > 1 ? static_cast<float>(length_ - 1) : 1.0f);
    const float widthStep = (widthEnd_ - widthStart_) * step;
    const float alphaStep = (alphaEnd_ - alphaStart_) * step;
    // Each point's side offset: half its width across the direction of the path there (from
    // the point before to the point after), and its opacity.
    struct Side {
        float x, y, a;
    };
    const auto side = [&](std::uint32_t k, const TrailPoint& p, const TrailPoint& before,
                          const TrailPoint& after) {
        float dx = before.x - after.x;
        float dy = before.y - after.y;
        const float squared = dx * dx + dy * dy;
        const float half = p.width * (widthStart_ + widthStep * static_cast<float>(k)) * 0.5f;
        // The starting offset, along y alone, serves a point whose neighbours coincide, as for a
        // particle at rest; there is no direction to divide by then.
        Side s{0.0f, half, p.a * (alphaStart_ + alphaStep * static_cast<float>(k))};
        if (squared > 0.0f) {
            // Turns the direction a quarter round and scales it to half the width: (3, 4) with a
            // half of 10 gives (-8, 6), which is 10 long.
            const float scale = half / std::sqrt(squared);
            s.x = -dy * scale;
            s.y = dx * scale;
        }
        return s;
    };
    const TrailPoint* a = point(0);
    // Needs a ring of at least two points, which writeRibbons checks before calling.
    const TrailPoint* b = point(1);
    Side sa = side(0, *a, *a, *b);
    // One quad for each pair of neighbours, so count - 1 in all. The ends have a neighbour on one
    // side only and stand in for the other themselves.
    for (std::uint32_t k = 1; k < ring.count; ++k) {
        const TrailPoint* c = k + 1 < ring.count ? point(k + 1) : b;
        const Side sb = side(k, *b, *a, *c);
        // Across the ribbon the texture runs 0 to 1 through the sprite's middle row, so a
        // round sprite gives a soft-edged band.
        out[0] = {a->x - sa.x, a->y - sa.y, a->z, 0.0f, 0.5f, a->r, a->g, a->b, sa.a};
        out[1] = {a->x + sa.x, a->y + sa.y, a->z, 1.0f, 0.5f, a->r, a->g, a->b, sa.a};
        out[2] = {b->x + sb.x, b->y + sb.y, b->z, 1.0f, 0.5f, b->r, b->g, b->b, sb.a};
        out[3] = {b->x - sb.x, b->y - sb.y, b->z, 0.0f, 0.5f, b->r, b->g, b->b, sb.a};
        out += kVerticesPerQuad;
        a = b;
        b = c;
        // The next quad starts with the very offsets this one ended with, so the two meet without
        // a gap.
        sa = sb;
    }
}

void ParticleTrails::writeRibbons(std::vector<LayerVertex>* out, std::size_t* used) {
    if (length_ < 2)
        return;
    // Room for all quads is counted first, by the same tests the writing loop uses; the two must
    // stay in step, or the writes would run past the end.
    std::size_t corners = 0;
    for (std::size_t i = 0; i < liveRings_.size(); ++i) {
        corners += liveRings_[i].count > 1 ? (liveRings_[i].count - 1) * kVerticesPerQuad : 0;
        corners += fadingRings_[i].count > 1 ? (fadingRings_[i].count - 1) * kVerticesPerQuad : 0;
    }
    // The vector only grows, and *used tells how much of it is filled. The write pointer is taken
    // afterwards because resizing may move the storage.
    if (out->size() < *used + corners)
        out->resize(*used + corners);
    LayerVertex* write = out->data() + *used;
    for (std::size_t i = 0; i < liveRings_.size(); ++i) {
        if (liveRings_[i].count > 1) {
            writeRibbon(live_, i, liveRings_[i], write);
            write += (liveRings_[i].count - 1) * kVerticesPerQuad;
        }
        // Each call shortens a fading trail by one point, so the number of calls sets its pace: 5
        // points give 4, 3, 2 and 1 quads over four calls.
        TrailRing& fading = fadingRings_[i];
        if (fading.count > 1) {
            writeRibbon(fading_, i, fading, write);
            write += (fading.count - 1) * kVerticesPerQuad;
        }
        // The oldest point goes: the head (the place of the death) stays.
        if (fading.count > 0)
            --fading.count;
    }
    *used += corners;
}

bool ParticleTrails::anyLeft() const {
    for (std::size_t i = 0; i < liveRings_.size(); ++i) {
        // A single point counts as well, although no ribbon is drawn from it.
        if (liveRings_[i].count > 0 || fadingRings_[i].count > 0)
            return true;
    }
    return false;
}

std::vector<TrailPoint> ParticleTrails::points(std::size_t i) const {
    std::vector<TrailPoint> result;
    if (i >= liveRings_.size())
        return result;
    // Copies of the live trail's points, the newest first; a fading trail is not included, and an
    // index out of range gives an empty list.
    for (std::uint32_t k = 0; k < liveRings_[i].count; ++k)
        result.push_back(at(live_, i, liveRings_[i], k));
    return result;
}

}  // namespace detail
}  // namespace Motewerk
