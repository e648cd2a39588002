#pragma once

#include <map>
#include <optional>
#include <string>

namespace tarvel::devfiles {

// The profile file of the device folder, "device.txt": "key=value" lines,
// blanks around keys and values ignored, keys compared without regard to
// case, lines starting with "#" or ";" are comments. A later line wins.
//
// Keys read by the services of this folder family:
//   ConnMgr.Connection  "available" (default) or "unavailable": whether a
//                       connection can be brought up.
//   ConnMgr.Proxy       "host:port" of an HTTP proxy the connection's provider
//                       names (a loopback proxy in tests); none by default.
//   Phone.CallPrompt    "ask" (default: a dialog asks the user), "yes" or "no":
//                       the answer to "call this number?" when a call asks first.
class DeviceSettings {
public:
    // Reads the profile file of the current device folder; a missing file
    // gives no keys.
    static DeviceSettings Load();
    static DeviceSettings Parse(const std::wstring& text);

    std::optional<std::wstring> Get(const std::wstring& key) const;
    std::wstring Get(const std::wstring& key, const std::wstring& fallback) const;

private:
    std::map<std::wstring, std::wstring> m_values;
};

// Compares two texts without regard to case (invariant locale).
bool EqualsNoCase(const std::wstring& a, const std::wstring& b);

} // namespace tarvel::devfiles
