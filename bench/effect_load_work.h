// The work measured by the effect-file benchmarks: the demonstration's emitter built from
// effects/demo.json, and the same InitParticle call written out.
#ifndef GLINTKIT_BENCH_EFFECT_LOAD_WORK_H
#define GLINTKIT_BENCH_EFFECT_LOAD_WORK_H

#include <string>

namespace glintkit_bench {

// InitParticle with the demonstration's arguments on a fresh emitter, then DeleteParticle.
// \returns InitParticle's result.
int buildDemoByCall();

// loadEffectFile(path), buildEmitter on a fresh emitter, then DeleteParticle.
// \returns kResultDone when buildEmitter builds it, kResultInvalid when not, or -1 when the
// file does not load.
int buildDemoFromFile(const std::string& path);

// loadEffectFile(path) alone. \returns the number of emitters, or -1.
int loadDemoFile(const std::string& path);

}  // namespace glintkit_bench

#endif  // GLINTKIT_BENCH_EFFECT_LOAD_WORK_H
