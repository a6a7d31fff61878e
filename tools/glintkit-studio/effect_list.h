// The effect files a user can pick from: the *.json files of a folder, by name.
#ifndef GLINTKIT_STUDIO_EFFECT_LIST_H
#define GLINTKIT_STUDIO_EFFECT_LIST_H

#include <string>
#include <vector>

namespace glintkit_studio {

// Paths of the regular *.json files in folder, sorted, as "folder/name" (just "name" for ".").
std::vector<std::string> effectFilesIn(const std::string& folder);

}  // namespace glintkit_studio

#endif  // GLINTKIT_STUDIO_EFFECT_LIST_H
