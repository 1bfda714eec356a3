// A program that does nothing: built and linked as zelpin is, it is the floor
// of what a program of this toolchain costs to start.
int main() { return 0; }
