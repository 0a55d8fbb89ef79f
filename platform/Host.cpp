/*
 * Keeps the process's one host in a function-local static and supplies the gate fallback that
 * never runs onPass.
 */
#include "platform/Host.hpp"

#include "engine/base/Log.hpp"

namespace {

std::unique_ptr<Host>& hostSlot() {
    static std::unique_ptr<Host> host;
    return host;
}

}  // namespace

// Destroys the previous host, so pointers from currentHost() die here.
void setHost(std::unique_ptr<Host> host) { hostSlot() = std::move(host); }

Host* currentHost() { return hostSlot().get(); }

void Host::askGrownUp(const char* purpose, std::function<void()>) {
    eng::log("grown-up gate: this host has none, not going to %s", purpose);
}
