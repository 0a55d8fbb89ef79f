#include "platform/Host.hpp"

namespace {

std::unique_ptr<Host>& hostSlot() {
    static std::unique_ptr<Host> host;
    return host;
}

}  // namespace

void setHost(std::unique_ptr<Host> host) { hostSlot() = std::move(host); }

Host* currentHost() { return hostSlot().get(); }
