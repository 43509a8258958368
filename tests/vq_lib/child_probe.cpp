// Child program of the process-runner tests: writes its working folder and its arguments, one
// per line and each in brackets, to probe_out.txt in its working folder. "--sleep=MS" waits
// before it ends, "--exit=N" ends with exit code N, "--error=TEXT" writes the line TEXT to its
// standard error.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

int main(int argc, char** argv)
{
    int code = 0;
    long sleep_ms = 0;
    char cwd[4096] = "";
    if (getcwd(cwd, sizeof cwd) == nullptr) return 90;
    FILE* f = std::fopen("probe_out.txt", "wb");
    if (f == nullptr) return 91;
    std::fprintf(f, "%s\n", cwd);
    for (int i = 1; i < argc; ++i) {
        std::fprintf(f, "[%s]\n", argv[i]);
        if (std::strncmp(argv[i], "--exit=", 7) == 0) code = std::atoi(argv[i] + 7);
        if (std::strncmp(argv[i], "--sleep=", 8) == 0) sleep_ms = std::atol(argv[i] + 8);
        if (std::strncmp(argv[i], "--error=", 8) == 0) std::fprintf(stderr, "%s\n", argv[i] + 8);
    }
    std::fclose(f);
    std::this_thread::sleep_for(std::chrono::milliseconds(sleep_ms));
    return code;
}
