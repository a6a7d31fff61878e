// Reading the tools' options that take a value.
#ifndef GLINTKIT_TOOLS_COMMAND_LINE_H
#define GLINTKIT_TOOLS_COMMAND_LINE_H

#include <string>

namespace glintkit_tools {

/// Whether argv[*i] is the option name, written "NAME VALUE" (*i is stepped past the value) or
/// "NAME=VALUE". *value receives the value; it is empty when none follows.
bool takeValue(const std::string& name, int argc, char* argv[], int* i, std::string* value);

}  // namespace glintkit_tools

#endif  // GLINTKIT_TOOLS_COMMAND_LINE_H
