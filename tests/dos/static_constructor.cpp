// SPDX-License-Identifier: MIT
// A global that needs a constructor run before main, which no .COM start-up
// does: linking it as a .COM must fail.
extern volatile int seed;
volatile int seed = 7;

struct Started {
    int value;
    Started() : value(seed) {}
};
Started started;

int main() { return started.value; }
