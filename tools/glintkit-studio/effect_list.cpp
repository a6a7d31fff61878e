/*
 * Walks one folder without descending into others, filters by file type and extension, and sorts
 * at the end because directory order is unspecified.
 */
#include "effect_list.h"

#include <glintkit/effect_import.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace glintkit_studio {

std::vector<std::string> effectFilesIn(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        // Kept apart from error, so an entry whose type cannot be read is skipped without ending
        // the walk.
        std::error_code typeError;
        if (!it->is_regular_file(typeError) ||
            (it->path().extension() != ".json" && !Motewerk::isImportablePath(it->path().string())))
            continue;
        const std::string name = it->path().filename().string();
        files.push_back(folder == "." ? name : (fs::path(folder) / name).string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace glintkit_studio
