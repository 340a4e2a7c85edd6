// The user's own zoom for the editor, remembered per user in a small settings file: on Linux
// $XDG_CONFIG_HOME/resonance/editor.conf (~/.config when XDG_CONFIG_HOME is unset), on Windows
// %APPDATA%\Resonance\editor.conf. The file holds one line, "zoom=100", "zoom=150", "zoom=200" or "zoom=desktop".
#pragma once

#include <string>

// The settings file's path; empty when neither the folder's variable nor HOME is set.
std::string zoomSettingPath();
// The zoom the file at `path` holds (100, 150 or 200), or 0, "follow the desktop", for one that is missing,
// unreadable or says anything else. Host's user-interface thread.
int readZoomSetting(const std::string& path);
// Writes `percent` (0 for "follow the desktop") to `path` through a file beside it that is then renamed over it,
// so a reader sees the old setting or the new one, never a part; makes the folder if need be. Answers whether it
// was written. Host's user-interface thread.
bool writeZoomSetting(const std::string& path, int percent);
