// A fixed number of rounds of one kind of effect-file work, to count instructions with
// callgrind: the difference between N rounds and 0 rounds is the cost of N.
// Usage: glintkit_effect_load_driver call|file|load ROUNDS
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <glintkit_support/stdout_capture.h>

#include "effect_load_work.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s call|file|load ROUNDS\n", argv[0]);
        return 2;
    }
    const std::string kind = argv[1];
    const int rounds = std::atoi(argv[2]);
    const std::string demo = GLINTKIT_DEMO_EFFECT;
    glintkit_support::StdoutCapture quiet(glintkit_support::StdoutCapture::Caught::Dropped);
    int sum = 0;
    for (int i = 0; i < rounds; ++i) {
        if (kind == "call")
            sum += glintkit_bench::buildDemoByCall();
        else if (kind == "file")
            sum += glintkit_bench::buildDemoFromFile(demo);
        else if (kind == "load")
            sum += glintkit_bench::loadDemoFile(demo);
        else
            return 2;
    }
    return sum == (kind == "load" ? rounds : 0) ? 0 : 1;
}
