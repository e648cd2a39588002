#pragma once

// The device's modal boxes end on a key's press; the key's release must not
// reach the window under the box as a key of its own (Back there would go
// back a view, the action key would open the selected item).

// Watches the keys this thread takes from its queue from now on (once per
// thread).
void WatchKeyPresses();

// The keys that are down now come up unseen: each one's next release
// reaches no window, unless the key is pressed again first.
void SwallowReleasesOfKeysDown();
