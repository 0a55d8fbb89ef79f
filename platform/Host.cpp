/*
 * Keeps the process's one host in a function-local static, which setHost() replaces and
 * currentHost() lends out, and takes the grown-ups' language from it when none was asked for.
 */
#include "platform/Host.hpp"

#include "engine/base/Log.hpp"
#include "engine/base/Words.hpp"

namespace {

std::unique_ptr<Host>& hostSlot() {
    static std::unique_ptr<Host> host;
    return host;
}

}  // namespace

// Destroys the previous host, so a pointer from currentHost() must not be kept across this call.
void setHost(std::unique_ptr<Host> host) { hostSlot() = std::move(host); }

Host* currentHost() { return hostSlot().get(); }

void chooseLanguage(const std::string& asked, bool headless) {
    std::string code = asked;
    if (code.empty() && !headless)
        if (Host* host = currentHost()) code = eng::ourLanguage(host->language());
    eng::setLanguage(code.empty() ? "en" : code);
}

void Host::askGrownUp(const char* purpose, std::function<void()>) {
    eng::log("grown-up gate: this host has none, not going to %s", purpose);
}
