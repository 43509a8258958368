// Splits a command line into an argument vector: double quotes group (and are dropped), blanks
// (space, tab) separate; "" gives an empty argument; a backslash is an ordinary character.
#pragma once

#include <string>
#include <vector>

namespace win {

std::vector<std::string> SplitCommandLine(const std::string& commandLine);

}
