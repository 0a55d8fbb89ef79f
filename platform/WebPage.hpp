#pragma once
// The web page around the game (platform/web/page.js), for WebHost.
// Only in the browser build.
#include "platform/WebHost.hpp"

WebHost::Page webPage();
