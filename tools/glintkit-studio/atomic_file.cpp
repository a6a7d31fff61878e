/*
 * Reads through a binary stream so the bytes arrive unchanged, and assigns the caller's string
 * only on the successful path.
 */
#include "atomic_file.h"

#include <fstream>
#include <sstream>

namespace glintkit_studio {

bool readWholeFile(const std::string& path, std::string* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad())
        return false;
    *bytes = content.str();
    return true;
}

}  // namespace glintkit_studio
