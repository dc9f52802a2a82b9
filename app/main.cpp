#include <cstdio>

int main()
{
    std::fprintf(stderr, "Lumivo: the program's start-up is not built yet.\n");
    return 1;
}
