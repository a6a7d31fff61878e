// A tool's help text, generated from the text file beside its sources (see
// tools/manual/CMakeLists.txt), which also makes its manual page.
#ifndef GLINTKIT_HELP_H
#define GLINTKIT_HELP_H

namespace glintkit_help {

/// The whole help text, ending in a newline: what --help prints.
extern const char kText[];

}  // namespace glintkit_help

#endif  // GLINTKIT_HELP_H
