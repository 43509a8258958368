// The text of what a call throws, for the tests' message checks.
#pragma once

#include <stdexcept>
#include <string>

namespace vqtest {

// Runs f and returns the what() of the std::logic_error it throws, `none` when it throws nothing
// and "other exception" for anything else.
template <typename F>
std::string LogicErrorText(F&& f, const std::string& none = "no exception")
{
    try {
        f();
    } catch (const std::logic_error& e) {
        return e.what();
    } catch (...) {
        return "other exception";
    }
    return none;
}

// Runs f and returns the bare text it throws (the plotting library throws its messages as
// character strings), "" when it throws nothing and "other exception" for anything else.
template <typename F>
std::string BareErrorText(F&& f)
{
    try {
        f();
    } catch (const char* text) {
        return text;
    } catch (...) {
        return "other exception";
    }
    return "";
}

}  // namespace vqtest
