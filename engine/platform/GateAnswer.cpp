/*
 * Two unlocked globals: the answer holds until it is set again, while taking the file name swaps
 * it out, leaving none.
 */
#include "engine/platform/GateAnswer.hpp"

namespace eng {
namespace {
bool g_pass = false;
std::string g_questionShot;
}

void setGateAnswer(bool pass) { g_pass = pass; }

bool gateAnswer() { return g_pass; }

void setQuestionShot(const std::string& file) { g_questionShot = file; }

std::string takeQuestionShot() {
    std::string file;
    file.swap(g_questionShot);
    return file;
}

}  // namespace eng
