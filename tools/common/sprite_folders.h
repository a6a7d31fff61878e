// Where the tools look for an effect's sprites: the effect file's own folder, the folders the
// user named with --sprite-dir, in order, and the installed presets' folder last, so that an
// effect naming a preset's sprite (flame.tga, say) plays wherever the file is.
#ifndef GLINTKIT_TOOLS_SPRITE_FOLDERS_H
#define GLINTKIT_TOOLS_SPRITE_FOLDERS_H

#include <string>
#include <vector>

namespace glintkit_tools {

/// The folder the presets and their sprites are installed in, found relative to the running
/// program (share/glintkit/effects beside its bin folder, whatever the prefix it was installed
/// or moved to); empty when the program's own path cannot be read.
std::string installedPresetsFolder();

/// The folders for EffectPlayerOptions::spriteDirs: given, in order, then
/// installedPresetsFolder() when it is an existing folder.
std::vector<std::string> spriteSearchFolders(const std::vector<std::string>& given);

}  // namespace glintkit_tools

#endif  // GLINTKIT_TOOLS_SPRITE_FOLDERS_H
