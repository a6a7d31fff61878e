// The sprite search order of EffectPlayerOptions.
#include "sprite_search.h"

#include <sys/stat.h>

namespace Motewerk {
namespace detail {
namespace {

std::string inFolder(const std::string& folder, const std::string& sprite) {
    if (folder.empty())
        return sprite;
    // The folders "art" and "art/" both turn "a.tga" into "art/a.tga".
    return folder.back() == '/' ? folder + sprite : folder + "/" + sprite;
}

// A folder or a device counts as existing too, since only the success of stat is asked for.
bool exists(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0;
}

}  // namespace

std::vector<std::string> spriteCandidates(const std::string& sprite, const std::string& firstFolder,
                                          const std::vector<std::string>& moreFolders) {
    if (!sprite.empty() && sprite.front() == '/')
        return {sprite};
    // The first folder gives a candidate even when it is empty, so the list holds at least one
    // path, which findSprite relies on.
    std::vector<std::string> candidates{inFolder(firstFolder, sprite)};
    for (const std::string& folder : moreFolders)
        candidates.push_back(inFolder(folder, sprite));
    return candidates;
}

std::string findSprite(const std::vector<std::string>& candidates,
                       std::vector<std::string>* tried) {
    for (const std::string& candidate : candidates) {
        if (exists(candidate))
            return candidate;
    }
    // The first candidate is left out because it is the one returned. *tried is not touched when a
    // candidate exists or there is just one.
    if (candidates.size() > 1)
        tried->assign(candidates.begin() + 1, candidates.end());
    // Needs a list that is not empty.
    return candidates.front();
}

}  // namespace detail
}  // namespace Motewerk
