/*
 * Keeps the most recently constructed application reachable through one global pointer, which is
 * cleared when that object dies.
 */
#include "engine/platform/Application.hpp"

namespace eng {
namespace {
Application* g_instance = nullptr;
}

Application::Application() { g_instance = this; }

Application::~Application() {
    if (g_instance == this) g_instance = nullptr;
}

Application* Application::getInstance() { return g_instance; }

}  // namespace eng
