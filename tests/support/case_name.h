#pragma once

#include <string>

namespace velbrin::test {

// Names each case of a parameterised test after the `name` field of its parameter, so a
// failure names the case rather than its index.
struct CaseName
{
    template <class ParamInfo> std::string operator()(const ParamInfo &info) const
    {
        return info.param.name;
    }
};

} // namespace velbrin::test
