// Edit distance between a key and the keys an object may hold.
#include "key_suggestion.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

namespace Motewerk {
namespace detail {
namespace {

char folded(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Optimal string alignment distance, case-insensitive. Keys of a file can be long, so the
// text is cut at a length no known key comes near.
std::size_t distance(const std::string& a, const std::string& b) {
    const std::size_t n = std::min<std::size_t>(a.size(), 64);
    const std::size_t m = b.size();
    std::vector<std::vector<std::size_t>> d(n + 1, std::vector<std::size_t>(m + 1));
    for (std::size_t i = 0; i <= n; ++i)
        d[i][0] = i;
    for (std::size_t j = 0; j <= m; ++j)
        d[0][j] = j;
    for (std::size_t i = 1; i <= n; ++i) {
        for (std::size_t j = 1; j <= m; ++j) {
            const std::size_t cost = folded(a[i - 1]) == folded(b[j - 1]) ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            if (i > 1 && j > 1 && folded(a[i - 1]) == folded(b[j - 2]) &&
                folded(a[i - 2]) == folded(b[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[n][m] + (a.size() - n);
}

std::size_t caseDifferences(const std::string& a, const std::string& b) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        count += a[i] != b[i] ? 1 : 0;
    return count;
}

}  // namespace

std::string nearestKey(const std::string& key, const std::vector<std::string>& known) {
    std::string best;
    std::size_t bestDistance = 0;
    std::size_t bestCase = 0;
    for (const std::string& candidate : known) {
        const std::size_t d = distance(key, candidate);
        const std::size_t c = caseDifferences(key, candidate);
        if (best.empty() || d < bestDistance || (d == bestDistance && c < bestCase)) {
            best = candidate;
            bestDistance = d;
            bestCase = c;
        }
    }
    return best;
}

}  // namespace detail
}  // namespace Motewerk
