// Program start: the command line when asked for (or when there is no display), else the main window.
#include <cstdio>

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    std::puts("vantor: nothing to show yet");
    return 0;
}
