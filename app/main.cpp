#include <cstdio>

int main(int argc, char** argv) {
    std::puts("refinery-run: not yet");
    return 0;
}
