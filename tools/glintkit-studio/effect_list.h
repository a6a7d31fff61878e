// The effect files a user can pick from: the *.json files of a folder, and the .pex and
// particle .plist files the studio imports, by name.
#ifndef GLINTKIT_STUDIO_EFFECT_LIST_H
#define GLINTKIT_STUDIO_EFFECT_LIST_H

#include <string>
#include <vector>

namespace glintkit_studio {

// Paths of the regular *.json, *.pex and *.plist files in folder (extensions in any case for
// the imported ones), sorted, as "folder/name" (just "name" for ".").
std::vector<std::string> effectFilesIn(const std::string& folder);

}  // namespace glintkit_studio

#endif  // GLINTKIT_STUDIO_EFFECT_LIST_H
