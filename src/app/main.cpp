#include <cstdio>

int main() {
    std::puts("berm");
    return 0;
}
