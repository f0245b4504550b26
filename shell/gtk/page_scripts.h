#pragma once
// The scripts the web view injects into its pages: the page's end of the command bridge, the relay
// to the script message handler, and the platform string the page sees.

#include <string>

namespace shell::gtk {

// The script message handler's name and the isolated world it lives in.
inline constexpr const char* kHandlerName = "quillory";
inline constexpr const char* kBridgeWorld = "quillory-bridge";

// Injected into own-scheme top-level pages before any page script, in the page's main world:
// defines window.__QUILLORY_IPC__.
extern const std::string kPageTransportScript;
// Injected into the same pages in the isolated bridge world: relays requests to the handler and
// answers back through the shared DOM.
extern const std::string kRelayScript;
// Injected into every frame: the page sees the macOS platform string.
extern const std::string kPlatformScript;

}  // namespace shell::gtk
