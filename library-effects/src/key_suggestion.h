// The known key nearest to a mistyped one.
#ifndef GLINTKIT_EFFECTS_KEY_SUGGESTION_H
#define GLINTKIT_EFFECTS_KEY_SUGGESTION_H

#include <string>
#include <vector>

namespace Motewerk {
namespace detail {

// The key of known with the smallest edit distance to key (insertions, deletions,
// substitutions and swaps of two neighbours each count 1; letter case is ignored but breaks
// ties); the earliest of equally near keys.
std::string nearestKey(const std::string& key, const std::vector<std::string>& known);

}  // namespace detail
}  // namespace Motewerk

#endif  // GLINTKIT_EFFECTS_KEY_SUGGESTION_H
