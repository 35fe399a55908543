#pragma once

#include <ostream>
#include <string>
#include <type_traits>
#include <utility>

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

// Prints a case by its `name` field in GoogleTest's failure messages. GoogleTest finds it
// through `using velbrin::test::PrintTo;` beside the case's own type, and prefers it to its
// byte dump because it is the more constrained.
template <class Case>
concept PrintableByName =
    std::is_same_v<decltype(std::declval<std::ostream &>() << std::declval<const Case &>().name),
                   std::ostream &>;

template <PrintableByName Case> void PrintTo(const Case &value, std::ostream *out)
{
    *out << value.name;
}

} // namespace velbrin::test
