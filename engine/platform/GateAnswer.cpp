/*
 * Keeps one process-wide answer that starts as false and holds until it is set again.
 */
#include "engine/platform/GateAnswer.hpp"

namespace eng {
namespace {
bool g_pass = false;
}

void setGateAnswer(bool pass) { g_pass = pass; }

bool gateAnswer() { return g_pass; }

}  // namespace eng
