// Command-line splitting by the quoting rule of the original command lines.
#include "platform/win/CommandLine.h"

namespace win {

// Walks the text once, storing an argument when an unquoted blank or the end of the text closes
// it.
std::vector<std::string> SplitCommandLine(const std::string& commandLine)
{
    std::vector<std::string> args;
    std::string current;
    bool inQuotes = false, inArg = false;
    for (char c : commandLine) {
        if (c == '"') {
            inQuotes = !inQuotes;
            // Marks an argument even when nothing stands between the quotes; without it, "" would
            // vanish like a run of blanks.
            inArg = true;
        } else if ((c == ' ' || c == '\t') && !inQuotes) {
            if (inArg) args.push_back(current);
            current.clear();
            inArg = false;
        } else {
            current += c;
            inArg = true;
        }
    }
    if (inArg) args.push_back(current);
    return args;
}

} // namespace win
