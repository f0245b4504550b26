#pragma once
// What the benchmark asks of the recogniser's life cycle, apart from recognising.

namespace bench {

// What a press of the hot key does for recognition (the capture itself is not run).
void press_hot_key();
// From now on the recogniser frees its engines after this many idle seconds.
void use_idle_seconds(int seconds);

}  // namespace bench
