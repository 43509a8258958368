// Test child: win_child <report file> <exit code> [--sleep-ms N] [args…]
// Writes its working folder and every argument (one per line) to the report file, then exits.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 3) return 99;
    int first = 3;
    if (argc > 4 && std::strcmp(argv[3], "--sleep-ms") == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[4])));
        first = 5;
    }
    std::FILE* f = std::fopen(argv[1], "w");
    if (!f) return 98;
    char cwd[4096];
    std::fprintf(f, "%s\n", getcwd(cwd, sizeof cwd) ? cwd : "?");
    for (int i = first; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
    std::fclose(f);
    return std::atoi(argv[2]);
}
