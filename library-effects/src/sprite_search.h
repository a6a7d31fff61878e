// Finding the file a sprite path names: the effect's own folder first, then the caller's
// folders in order.
#ifndef GLINTKIT_EFFECTS_SPRITE_SEARCH_H
#define GLINTKIT_EFFECTS_SPRITE_SEARCH_H

#include <string>
#include <vector>

namespace Motewerk {
namespace detail {

// The paths a sprite may be at, in the order they are tried: the sprite in firstFolder, then
// in each of moreFolders. An absolute sprite path is only itself. An empty folder stands for
// the working directory (the sprite path as it is).
std::vector<std::string> spriteCandidates(const std::string& sprite, const std::string& firstFolder,
                                          const std::vector<std::string>& moreFolders);

// The first candidate that names an existing file system entry, or the first candidate when
// none does (so that loading it reports why). *tried receives the candidates looked at in
// vain, in order, when the result is the first candidate and others were searched.
std::string findSprite(const std::vector<std::string>& candidates, std::vector<std::string>* tried);

}  // namespace detail
}  // namespace Motewerk

#endif  // GLINTKIT_EFFECTS_SPRITE_SEARCH_H
