/*
 * Compares one argument with an option name, so that --fps matches "--fps 30" and "--fps=30" but
 * not "--fpsx", and extracts the value.
 */
#include "command_line.h"

namespace glintkit_tools {

bool takeValue(const std::string& name, int argc, char* argv[], int* i, std::string* value) {
    const std::string arg = argv[*i];
    if (arg.compare(0, name.size(), name) != 0 ||
        (arg.size() > name.size() && arg[name.size()] != '='))
        return false;
    if (arg.size() > name.size())
        *value = arg.substr(name.size() + 1);
    else
        *value = *i + 1 < argc ? argv[++*i] : "";
    return true;
}

}  // namespace glintkit_tools
