// Finding the installed presets from the running program's own path.
#include "sprite_folders.h"

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <system_error>

namespace glintkit_tools {

std::string installedPresetsFolder() {
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer)
        return "";
    const std::filesystem::path program(std::string(buffer, static_cast<std::size_t>(length)));
    // The link names the program by its real path, so bin/.. is the prefix itself. Set by
    // the build: the presets' install folder relative to the programs' one.
    return (program.parent_path() / GLINTKIT_PRESETS_FROM_BINDIR).lexically_normal().string();
}

std::vector<std::string> spriteSearchFolders(const std::vector<std::string>& given) {
    std::vector<std::string> folders = given;
    // A program run from the build tree has no installed presets beside it: nothing to search,
    // and nothing to list in a message.
    const std::string presets = installedPresetsFolder();
    std::error_code error;
    if (!presets.empty() && std::filesystem::is_directory(presets, error))
        folders.push_back(presets);
    return folders;
}

}  // namespace glintkit_tools
