// The option parser's answers to a table of command lines, checked against
// the answers the table gives. Built natively and as the browser's build
// (wasm32, where long is 32 bits), so both must give the same ones.
//
//   options_table TABLE    (a line: the arguments, " => ", the answer)
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/RunOptions.hpp"

namespace {

std::string answer(const std::vector<std::string>& words) {
    std::vector<std::string> args{"toyphone"};
    args.insert(args.end(), words.begin(), words.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    eng::RunOptions o;
    std::string error;
    if (!eng::parseRunOptions(static_cast<int>(args.size()), argv.data(), o, error)) return "error " + error;
    std::string said = "size " + std::to_string(o.frameWidth) + "x" + std::to_string(o.frameHeight);
    if (o.hasClock) said += " clock " + std::to_string(o.clockHour) + ":" + std::to_string(o.clockMinute);
    if (o.hasSeed) said += " seed " + std::to_string(o.seed);
    return said;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: options_table TABLE\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "options_table: cannot read %s\n", argv[1]);
        return 2;
    }
    int lines = 0, wrong = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        const size_t arrow = line.find(" => ");
        if (arrow == std::string::npos) {
            std::fprintf(stderr, "options_table: no \" => \" in: %s\n", line.c_str());
            return 2;
        }
        std::istringstream words(line.substr(0, arrow));
        std::vector<std::string> args;
        for (std::string w; words >> w;) args.push_back(w);
        const std::string expected = line.substr(arrow + 4), got = answer(args);
        ++lines;
        if (got != expected) {
            ++wrong;
            std::printf("%s\n  expected: %s\n  got:      %s\n", line.substr(0, arrow).c_str(), expected.c_str(),
                        got.c_str());
        }
    }
    std::printf("options_table: %d of %d answers as expected (long has %zu bytes)\n", lines - wrong, lines,
                sizeof(long));
    return wrong == 0 && lines > 0 ? 0 : 1;
}
