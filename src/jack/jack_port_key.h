#pragma once

#include <string>
#include <string_view>

namespace velbrin {

// The stable name of the JACK port `portName` ("client:port") as a destination or a source,
// kept by the settings and the lists: "jack:" and the full port name.
std::string jackPortKey(std::string_view portName);

// The JACK port name in a key of jackPortKey's; a key without the prefix as it is.
std::string jackPortNameOf(std::string_view key);

} // namespace velbrin
