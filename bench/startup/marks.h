#pragma once
// The mark both benchmarked programs write once the page has rendered its first frame.

namespace bench {

// Runs in the page: after the first animation frame following load, logs the mark to the console,
// which both programs send to standard output.
inline constexpr const char* kFirstRenderScript = R"JS(window.addEventListener("load", () => {
  requestAnimationFrame(() => requestAnimationFrame(() => console.log("QUILLORY-MARK first-render")));
});)JS";

}  // namespace bench
